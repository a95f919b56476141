/*
 * Checks and writes the postings of servants and the headships of sectors, in SQL with bound
 * values. The checks return a message for the user, empty when the period is acceptable, while
 * writes that cannot go ahead throw. The locking functions are meant to run before the checks, in
 * the same transaction, so that what was checked still holds when it is written; row locks end
 * with the transaction. Only transfereServidores opens its own transaction and goes through lock,
 * check, close and insert by itself. The other functions work within whatever transaction the
 * caller has on the connection.
 */
#include "organisation/gravacao.h"

#include "data/conexao.h"
#include "data/dberro.h"
#include "data/restricoes.h"

namespace rh {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

QDate dia(const QVariant &v)
{
    // A null value gives an invalid date, which textoDia turns into empty text; a date-time loses
    // its time of day.
    if (v.isNull() || !v.isValid())
        return {};
    return v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
}

QString textoDia(const QVariant &v) { return dia(v).toString(QStringLiteral("dd/MM/yyyy")); }

// Integer array literal for a bound parameter: only the digits of the codes reach it.
QString vetor(const QList<int> &codigos)
{
    // Codes 4 and 7 become {4,7}. An empty list becomes {}, which equals no code, so an empty list
    // of rows to ignore leaves every row in the check.
    QStringList t;
    t.reserve(codigos.size());
    for (int c : codigos)
        t << QString::number(c);
    return QLatin1Char('{') + t.join(QLatin1Char(',')) + QLatin1Char('}');
}

// An invalid date is bound as null, which tsrange reads as a period without an end.
QVariant data(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }
} // namespace

namespace lotacao {

QList<int> travaServidores(Conexao &con, const QList<int> &codServidores, int unidade)
{
    // Locks in code order, so two calls with overlapping lists wait for each other instead of
    // deadlocking. The result holds only the servants found in the given campus (-1 accepts any),
    // each once, so a caller that compares sizes must pass distinct codes. This lock strength
    // stops other updates of the rows but still lets foreign key checks through.
    pg::Resultado q = con.executa(
        s("SELECT CODSERVIDOR FROM ZENT_SERVIDORES WHERE CODSERVIDOR = ANY (CAST(:SERVIDORES AS integer[])) "
          "AND (CAST(:UNIDADE AS integer) = -1 OR CODUNIDADE = CAST(:UNIDADE AS integer)) "
          "ORDER BY CODSERVIDOR FOR NO KEY UPDATE"),
        {{s("SERVIDORES"), vetor(codServidores)}, {s("UNIDADE"), unidade}});
    QList<int> r;
    while (q.next())
        r << q.value(0).toInt();
    return r;
}

QString recusaPeriodo(Conexao &con, int codServidor, const QDate &inicio, const QDate &fim, const QList<int> &ignorar)
{
    // Equal dates pass here, and the range they make below is empty, so it overlaps nothing.
    if (fim.isValid() && inicio.isValid() && fim < inicio)
        return s("Data Saída. Deve ser igual ou posterior à Data Lotação!");
    // Without a start there is no period to compare, so the overlap check is left out.
    if (!inicio.isValid())
        return {};
    // Periods include their start and exclude their end: against a posting from 01/03 to 10/03, a
    // new one starting on 10/03 is accepted and one starting on 09/03 is refused. A null end runs
    // on forever. Stored rows with the end before the start are filtered out because tsrange
    // raises an error for them. The earliest clash is the one reported.
    pg::Resultado q = con.executa(
        s("SELECT l.DATAINICIO, l.DATAFINAL, st.DESCRICAO FROM RECH_LOTACOES l "
          "LEFT JOIN ZENT_SETORES st ON st.CODSETOR = l.CODSETOR "
          "WHERE l.CODSERVIDOR = :CODSERVIDOR AND NOT (l.CODLOTACAO = ANY (CAST(:IGNORAR AS integer[]))) "
          "AND l.DATAINICIO IS NOT NULL AND (l.DATAFINAL IS NULL OR l.DATAFINAL >= l.DATAINICIO) "
          "AND tsrange(l.DATAINICIO, l.DATAFINAL, '[)') && "
          "tsrange(CAST(:INICIO AS timestamp), CAST(:FIM AS timestamp), '[)') "
          "ORDER BY l.DATAINICIO LIMIT 1"),
        {{s("CODSERVIDOR"), codServidor}, {s("IGNORAR"), vetor(ignorar)}, {s("INICIO"), inicio}, {s("FIM"), data(fim)}});
    if (!q.next())
        return {};
    const QString setor = q.value(2).toString();
    // No end date means the clash is with the current posting, so the message gives only its
    // start.
    if (q.value(1).isNull())
        return s("Data Lotação. O período se sobrepõe à lotação atual do servidor (%1), iniciada em %2!")
            .arg(setor, textoDia(q.value(0)));
    return s("Data Lotação. O período se sobrepõe à lotação do servidor de %1 a %2 (%3)!")
        .arg(textoDia(q.value(0)), textoDia(q.value(1)), setor);
}

QString recusaRelotacao(Conexao &con, int codServidor, const QDate &inicio)
{
    // With no open posting max gives null, the date is invalid and nothing is refused. If the
    // current posting began on 10/05, a start on 10/05 is accepted and one on 09/05 is refused.
    const QVariant atual = con.valor(s("SELECT max(DATAINICIO) FROM RECH_LOTACOES WHERE CODSERVIDOR = :CODSERVIDOR "
                                       "AND DATAFINAL IS NULL"),
                                     {{s("CODSERVIDOR"), codServidor}});
    const QDate d = dia(atual);
    if (!d.isValid() || d <= inicio)
        return {};
    return s("A RELOTAÇÃO não pode começar antes da lotação atual do servidor, iniciada em %1.\r"
             "Informe uma Data Lotação a partir desse dia.")
        .arg(textoDia(atual));
}

int lotacaoAtual(Conexao &con, int codServidor)
{
    // Returns 0 when the servant has no open posting, as min then gives null; with several open
    // rows the lowest code is taken.
    return con
        .valor(s("SELECT min(CODLOTACAO) FROM RECH_LOTACOES WHERE CODSERVIDOR = :CODSERVIDOR AND DATAFINAL IS NULL"),
               {{s("CODSERVIDOR"), codServidor}})
        .toInt();
}

void fechaLotacaoAtual(Conexao &con, int codServidor, const QDate &fim)
{
    // Closes every open posting of the servant, and changes nothing if there is none. The end date
    // and the situation 'I' are set together because the queries here recognise a current posting
    // by its missing end.
    con.executa(s("UPDATE RECH_LOTACOES SET DATAFINAL = :DATAFINAL, SITUACAO = 'I' "
                  "WHERE CODSERVIDOR = :CODSERVIDOR AND DATAFINAL IS NULL"),
                {{s("DATAFINAL"), fim}, {s("CODSERVIDOR"), codServidor}});
}

int transfereServidores(Conexao &con, const Transferencia &t)
{
    if (t.codLotacoes.isEmpty())
        return 0;
    const QDate fim = t.data;
    // The old posting ends on the transfer date and the new one starts the next day: a transfer on
    // 14/03 gives an end on 14/03 and a start on 15/03.
    const QDate inicio = t.data.addDays(1);
    // Lives outside the transaction body and is assigned there, not added to, so running the body
    // again would not inflate the count.
    int movidos = 0;
    restricoes::transacaoRepetivel(con, [&] {
        QList<int> servidores;
        {
            // Several postings may belong to one servant. DISTINCT matters because the number of
            // codes is compared with the number of rows locked below.
            pg::Resultado q = con.executa(s("SELECT DISTINCT CODSERVIDOR FROM RECH_LOTACOES "
                                            "WHERE CODLOTACAO = ANY (CAST(:LOTACOES AS integer[])) ORDER BY 1"),
                                          {{s("LOTACOES"), vetor(t.codLotacoes)}});
            while (q.next())
                servidores << q.value(0).toInt();
        }
        if (servidores.isEmpty())
            return;
        // Locked first, in code order; what follows reads what was committed before the lock.
        if (travaServidores(con, servidores, t.unidadeSessao).size() != servidores.size())
            throw ErroTransferencia(restricoes::textoConcorrencia() + s(" Nenhum servidor foi transferido."));
        // Shared by the statements below; the writes pick out only the values their own text
        // names.
        const QVariantMap p{{s("SERVIDORES"), vetor(servidores)}, {s("FIM"), fim}, {s("INICIO"), inicio}};
        // No current assignment may start after the transfer date, and no other posting may
        // reach into the new one.
        pg::Resultado q = con.executa(
            s("SELECT u.NOME, l.DATAINICIO, l.DATAFINAL FROM RECH_LOTACOES l "
              "LEFT JOIN ZENT_USUARIOS u ON u.CODUSUARIO = l.CODSERVIDOR "
              "WHERE l.CODSERVIDOR = ANY (CAST(:SERVIDORES AS integer[])) AND "
              "((l.DATAFINAL IS NULL AND l.DATAINICIO > CAST(:FIM AS timestamp)) "
              "OR l.DATAFINAL > CAST(:INICIO AS timestamp)) "
              "ORDER BY u.NOME, l.DATAFINAL IS NOT NULL, l.DATAINICIO LIMIT 1"),
            p);
        // Checked before the first write. For a transfer on 14/03, a current posting begun on
        // 15/03 blocks it; a closed one ending on 15/03 does not, but one ending on 16/03 does.
        // One offending servant stops the whole group, and within a name the open posting sorts
        // first.
        if (q.next()) {
            if (q.value(2).isNull())
                throw ErroTransferencia(s("%1: a lotação atual começou em %2, depois da data da transferência. "
                                          "Nenhum servidor foi transferido.")
                                            .arg(q.value(0).toString(), textoDia(q.value(1))));
            throw ErroTransferencia(s("%1: tem lotação até %2, depois do início da nova lotação. Nenhum servidor foi "
                                      "transferido.")
                                        .arg(q.value(0).toString(), textoDia(q.value(2))));
        }
        // The old rows are closed before the new ones exist: the rules are checked row by row.
        con.executa(s("UPDATE RECH_LOTACOES SET DATAFINAL = CAST(:FIM AS timestamp), SITUACAO = 'I' "
                      "WHERE DATAFINAL IS NULL AND CODSERVIDOR = ANY (CAST(:SERVIDORES AS integer[]))"),
                    {{s("SERVIDORES"), p.value(s("SERVIDORES"))}, {s("FIM"), fim}});
        // unnest yields one new row per servant, including one who had no open posting to close.
        // No end date is given, and a blank ordinance number is stored as null.
        pg::Resultado ins = con.executa(
            s("INSERT INTO RECH_LOTACOES (CODSERVIDOR, CODSETOR, DATAINICIO, SITUACAO, NRPORTARIA, DTPORTARIA) "
              "SELECT s.c, CAST(:SETOR AS integer), CAST(:INICIO AS timestamp), 'A', CAST(:PORTARIA AS varchar), "
              "CAST(:DTPORTARIA AS timestamp) FROM unnest(CAST(:SERVIDORES AS integer[])) AS s(c)"),
            {{s("SERVIDORES"), p.value(s("SERVIDORES"))},
             {s("SETOR"), t.codSetorDestino},
             {s("INICIO"), inicio},
             {s("PORTARIA"), t.portaria.trimmed().isEmpty() ? QVariant() : QVariant(t.portaria)},
             {s("DTPORTARIA"), data(t.dataPortaria)}});
        // Counts servants, not the posting codes asked for: two codes of the same servant count as
        // 1.
        movidos = ins.numRowsAffected();
        // The servant's campus must follow the posting. A destination of -1 is bound as null, and
        // COALESCE then takes the campus of the destination sector.
        con.executa(s("UPDATE ZENT_SERVIDORES SET CODUNIDADE = COALESCE(CAST(:UNIDADE AS integer), "
                      "(SELECT CODUNIDADE FROM ZENT_SETORES WHERE CODSETOR = CAST(:SETOR AS integer))) "
                      "WHERE CODSERVIDOR = ANY (CAST(:SERVIDORES AS integer[]))"),
                    {{s("SERVIDORES"), p.value(s("SERVIDORES"))},
                     {s("UNIDADE"), t.codUnidadeDestino == -1 ? QVariant() : QVariant(t.codUnidadeDestino)},
                     {s("SETOR"), t.codSetorDestino}});
    });
    return movidos;
}

} // namespace lotacao

namespace chefia {

bool travaChefias(Conexao &con, int codResponsavel, int codSetor, int codUsuario, int unidade)
{
    // Locks the headship being edited together with the active ones of the same sector or the same
    // person, in code order, since those are the rows a change could collide with. OF r limits the
    // lock to the headships; PostgreSQL refuses to lock the optional side of an outer join.
    pg::Resultado q = con.executa(
        s("SELECT r.CODRESPONSAVEL, (CAST(:UNIDADE AS integer) = -1 OR st.CODUNIDADE = CAST(:UNIDADE AS integer)) "
          "FROM RECH_RESPONSAVEIS r LEFT JOIN ZENT_SETORES st ON st.CODSETOR = r.CODSETOR "
          "WHERE r.CODRESPONSAVEL = :CODRESPONSAVEL OR (r.SITUACAO = 'ATIVO' AND "
          "(r.CODSETOR = :CODSETOR OR r.CODUSUARIO = :CODUSUARIO)) ORDER BY r.CODRESPONSAVEL FOR UPDATE OF r"),
        {{s("CODRESPONSAVEL"), codResponsavel}, {s("CODSETOR"), codSetor}, {s("CODUSUARIO"), codUsuario},
         {s("UNIDADE"), unidade}});
    // Code 0 stands for a headship not yet stored, which has no campus to verify. For any other
    // code the answer stays false unless its row is found and its sector belongs to the campus, or
    // the campus passed is -1.
    bool daUnidade = codResponsavel == 0;
    while (q.next()) {
        if (q.value(0).toInt() == codResponsavel)
            daUnidade = q.value(1).toBool();
    }
    return daUnidade;
}

QString recusaPeriodo(Conexao &con, int codSetor, const QDate &inicio, const QDate &fim, const QList<int> &ignorar)
{
    // Works like the check for postings, but compares periods within one sector, whoever the head
    // is.
    if (fim.isValid() && inicio.isValid() && fim < inicio)
        return s("A DATA SAÍDA não pode ser anterior à DATA INICIO desta chefia, %1. Verifique!")
            .arg(inicio.toString(QStringLiteral("dd/MM/yyyy")));
    if (!inicio.isValid())
        return {};
    // An active headship counts as open-ended even if an end date is stored. One that is not
    // active and has no end date is left out, because the comparison with null is not true.
    pg::Resultado q = con.executa(
        s("SELECT r.DATAINCLUSAO, CASE WHEN r.SITUACAO = 'ATIVO' THEN NULL ELSE r.DATAEXCLUSAO END, u.NOME "
          "FROM RECH_RESPONSAVEIS r LEFT JOIN ZENT_USUARIOS u ON u.CODUSUARIO = r.CODUSUARIO "
          "WHERE r.CODSETOR = :CODSETOR AND NOT (r.CODRESPONSAVEL = ANY (CAST(:IGNORAR AS integer[]))) "
          "AND r.DATAINCLUSAO IS NOT NULL AND (r.SITUACAO = 'ATIVO' OR r.DATAEXCLUSAO >= r.DATAINCLUSAO) "
          "AND tsrange(r.DATAINCLUSAO, CASE WHEN r.SITUACAO = 'ATIVO' THEN NULL ELSE r.DATAEXCLUSAO END, '[)') && "
          "tsrange(CAST(:INICIO AS timestamp), CAST(:FIM AS timestamp), '[)') ORDER BY r.DATAINCLUSAO LIMIT 1"),
        {{s("CODSETOR"), codSetor}, {s("IGNORAR"), vetor(ignorar)}, {s("INICIO"), inicio}, {s("FIM"), data(fim)}});
    if (!q.next())
        return {};
    const QString nome = q.value(2).toString();
    // Only an active row can come back without an end, so null here is enough to choose the
    // message.
    if (q.value(1).isNull())
        return s("O período desta chefia se sobrepõe à chefia ativa de %1 neste setor, iniciada em %2. Verifique!")
            .arg(nome, textoDia(q.value(0)));
    return s("O período desta chefia se sobrepõe à chefia de %1 neste setor, de %2 a %3. Verifique!")
        .arg(nome, textoDia(q.value(0)), textoDia(q.value(1)));
}

int chefiaAtivaDoSetor(Conexao &con, int codSetor)
{
    // Gives 0 when the sector has no active head, since min over no rows is null.
    return con
        .valor(s("SELECT min(CODRESPONSAVEL) FROM RECH_RESPONSAVEIS WHERE CODSETOR = :CODSETOR AND SITUACAO = 'ATIVO'"),
               {{s("CODSETOR"), codSetor}})
        .toInt();
}

int setorChefiadoPor(Conexao &con, int codUsuario)
{
    // Returns the code of the sector, not of the headship; 0 means the person heads none.
    return con
        .valor(s("SELECT min(CODSETOR) FROM RECH_RESPONSAVEIS WHERE CODUSUARIO = :CODUSUARIO AND SITUACAO = 'ATIVO'"),
               {{s("CODUSUARIO"), codUsuario}})
        .toInt();
}

void encerraChefia(Conexao &con, int codResponsavel, const QDate &fim)
{
    // The condition on 'ATIVO' makes closing a one-time step: a headship already ended keeps its
    // first end date.
    pg::Resultado r = con.executa(s("UPDATE RECH_RESPONSAVEIS SET DATAEXCLUSAO = :DATAEXCLUSAO, SITUACAO = 'DESLIGADO' "
                                    "WHERE CODRESPONSAVEL = :CODRESPONSAVEL AND SITUACAO = 'ATIVO'"),
                                  {{s("DATAEXCLUSAO"), fim},
                                   {s("CODRESPONSAVEL"), codResponsavel}});
    // No row changed means the headship was gone or already ended, so the caller gets an error
    // instead of a silent success.
    if (r.numRowsAffected() == 0)
        throw DbError(textoConflito());
}

} // namespace chefia

} // namespace rh
