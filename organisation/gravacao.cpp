/*
 * Changes sector assignments and ends head terms in the database. An assignment is current while
 * DATAFINAL is null, and moving a servant means closing that row and storing a new one.
 * transfereServidores does the whole move under its own guard: it locks, closes, inserts, updates
 * the campus and checks. The other functions do single steps for a caller, which has to hold them
 * in one transaction if they belong together. A refusal comes back as text from recusaRelotacao
 * and as an exception from transfereServidores and encerraChefia.
 */
#include "organisation/gravacao.h"

#include "data/conexao.h"
#include "data/dberro.h"

namespace rh {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

QString textoDia(const QVariant &v)
{
    const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Integer array literal for a bound parameter: only the digits of the codes reach it.
QString vetor(const QList<int> &codigos)
{
    // Codes 12 and 15 give {12,15}; an empty list gives {}, which matches no row.
    QStringList t;
    t.reserve(codigos.size());
    for (int c : codigos)
        t << QString::number(c);
    return QLatin1Char('{') + t.join(QLatin1Char(',')) + QLatin1Char('}');
}
} // namespace

namespace lotacao {

// Returns the refusal text, or an empty string when the move may go ahead. With a current
// assignment from 10/03, a start on 09/03 is refused and one on 10/03 accepted; without a current
// assignment max() gives null and nothing is refused.
QString recusaRelotacao(Conexao &con, int codServidor, const QDate &inicio)
{
    const QVariant atual = con.valor(s("SELECT max(DATAINICIO) FROM RECH_LOTACOES WHERE CODSERVIDOR = :CODSERVIDOR "
                                       "AND DATAFINAL IS NULL"),
                                     {{s("CODSERVIDOR"), codServidor}});
    if (atual.isNull())
        return {};
    const QDate d = atual.typeId() == QMetaType::QDate ? atual.toDate() : atual.toDateTime().date();
    if (!d.isValid() || d <= inicio)
        return {};
    return s("A RELOTAÇÃO não pode começar antes da lotação atual do servidor, iniciada em %1.\r"
             "Informe uma Data Lotação a partir desse dia.")
        .arg(textoDia(atual));
}

// novaLotacao is the row to keep open: if it is already stored without a DATAFINAL, it would be
// closed with the old one.
void fechaLotacaoAtual(Conexao &con, int codServidor, const QDate &fim, int novaLotacao)
{
    con.executa(s("UPDATE RECH_LOTACOES SET DATAFINAL = :DATAFINAL, SITUACAO = 'I' "
                  "WHERE CODSERVIDOR = :CODSERVIDOR AND DATAFINAL IS NULL AND CODLOTACAO <> :NOVA"),
                {{s("DATAFINAL"), fim}, {s("CODSERVIDOR"), codServidor},
                 {s("NOVA"), novaLotacao}});
}

// PostgreSQL checks deferred constraints at commit, which is soon enough when the guard began the
// transaction. Inside an outer one, IMMEDIATE makes a violation fail here, and DEFERRED then lets
// later statements break the rule for a while again.
void verificaRegras(Conexao &con, const TransacaoGuard &guarda, const QStringList &regras)
{
    if (guarda.iniciou() || regras.isEmpty())
        return;
    // Names come from the program's own list, never from input.
    con.executaDireto(s("SET CONSTRAINTS ") + regras.join(QLatin1Char(',')) + s(" IMMEDIATE"));
    con.executaDireto(s("SET CONSTRAINTS ") + regras.join(QLatin1Char(',')) + s(" DEFERRED"));
}

int transfereServidores(Conexao &con, const Transferencia &t)
{
    if (t.codLotacoes.isEmpty())
        return 0;
    // Old assignments end on the transfer date and new ones begin a day later: 31/03 gives 31/03
    // and 01/04.
    const QDate fim = t.data;
    const QDate inicio = t.data.addDays(1);
    // The chosen rows stand for their servants. DISTINCT gives a servant with two chosen rows one
    // new assignment, and the rows keep their CODLOTACAO, so each statement below can select by
    // the same codes.
    const QString selecionados =
        s("SELECT DISTINCT CODSERVIDOR FROM RECH_LOTACOES WHERE CODLOTACAO = ANY (CAST(:LOTACOES AS integer[]))");
    QVariantMap p{{s("LOTACOES"), vetor(t.codLotacoes)}};

    TransacaoGuard guarda(con);
    // The current assignments of the chosen servants, locked for this move; none may
    // start after the transfer date.
    pg::Resultado q = con.executa(
        s("SELECT u.NOME, l.DATAINICIO FROM RECH_LOTACOES l LEFT JOIN ZENT_USUARIOS u ON u.CODUSUARIO = l.CODSERVIDOR "
          "WHERE l.DATAFINAL IS NULL AND l.CODSERVIDOR IN (") +
            selecionados + s(") ORDER BY (l.DATAINICIO > CAST(:FIM AS timestamp)) DESC, u.NOME FOR UPDATE OF l"),
        {{s("LOTACOES"), p.value(s("LOTACOES"))}, {s("FIM"), fim}});
    // DESC puts true before false, so a start after the transfer date sorts ahead of an earlier
    // one and a single row is read. A start on that very date passes.
    if (q.next()) {
        const QVariant inicioAtual = q.value(1);
        const QDate d = inicioAtual.typeId() == QMetaType::QDate ? inicioAtual.toDate() : inicioAtual.toDateTime().date();
        if (d.isValid() && d > t.data)
            throw ErroTransferencia(
                s("%1: a lotação atual começou em %2, depois da data da transferência. Nenhum servidor foi "
                  "transferido.")
                    .arg(q.value(0).toString(), textoDia(inicioAtual)));
    }
    con.executa(s("UPDATE RECH_LOTACOES SET DATAFINAL = CAST(:FIM AS timestamp), SITUACAO = 'I' "
                  "WHERE DATAFINAL IS NULL AND CODSERVIDOR IN (") +
                    selecionados + s(")"),
                {{s("LOTACOES"), p.value(s("LOTACOES"))}, {s("FIM"), fim}});
    // Runs after the update, which would otherwise close the new rows as well.
    pg::Resultado ins = con.executa(
        s("INSERT INTO RECH_LOTACOES (CODSERVIDOR, CODSETOR, DATAINICIO, SITUACAO, NRPORTARIA, DTPORTARIA) "
          "SELECT s.CODSERVIDOR, CAST(:SETOR AS integer), CAST(:INICIO AS timestamp), 'A', CAST(:PORTARIA AS varchar), "
          "CAST(:DTPORTARIA AS timestamp) FROM (") +
            selecionados + s(") s"),
        {{s("LOTACOES"), p.value(s("LOTACOES"))},
         {s("SETOR"), t.codSetorDestino},
         {s("INICIO"), inicio},
         {s("PORTARIA"), t.portaria.trimmed().isEmpty() ? QVariant() : QVariant(t.portaria)},
         {s("DTPORTARIA"), t.dataPortaria.isValid() ? QVariant(t.dataPortaria) : QVariant()}});
    const int movidos = ins.numRowsAffected();
    // A campus of -1 is bound as null, so COALESCE takes the target sector's own.
    con.executa(s("UPDATE ZENT_SERVIDORES SET CODUNIDADE = COALESCE(CAST(:UNIDADE AS integer), "
                  "(SELECT CODUNIDADE FROM ZENT_SETORES WHERE CODSETOR = CAST(:SETOR AS integer))) "
                  "WHERE CODSERVIDOR IN (") +
                    selecionados + s(")"),
                {{s("LOTACOES"), p.value(s("LOTACOES"))},
                 {s("UNIDADE"), t.codUnidadeDestino == -1 ? QVariant() : QVariant(t.codUnidadeDestino)},
                 {s("SETOR"), t.codSetorDestino}});
    // Another user may have given one of them a current assignment meanwhile.
    const QVariant duplicado =
        con.valor(s("SELECT u.NOME FROM RECH_LOTACOES l LEFT JOIN ZENT_USUARIOS u ON u.CODUSUARIO = l.CODSERVIDOR "
                    "WHERE l.SITUACAO = 'A' AND l.CODSERVIDOR IN (") +
                      selecionados + s(") GROUP BY l.CODSERVIDOR, u.NOME HAVING count(*) > 1 ORDER BY u.NOME LIMIT 1"),
                  {{s("LOTACOES"), p.value(s("LOTACOES"))}});
    // Asked ahead of the constraint check so that the message can name the servant.
    if (!duplicado.isNull())
        throw ErroTransferencia(
            s("%1 já tem outra lotação atual, gravada por outro usuário. Nenhum servidor foi transferido.")
                .arg(duplicado.toString()));
    verificaRegras(con, guarda, {s("RECH_LOTACOES_UMA_ATUAL")});
    guarda.commit();
    return movidos;
}

} // namespace lotacao

namespace chefia {

void encerraChefia(Conexao &con, int codResponsavel, const QDate &fim)
{
    pg::Resultado r = con.executa(s("UPDATE RECH_RESPONSAVEIS SET DATAEXCLUSAO = :DATAEXCLUSAO, SITUACAO = 'DESLIGADO' "
                                    "WHERE CODRESPONSAVEL = :CODRESPONSAVEL AND SITUACAO = 'ATIVO'"),
                                  {{s("DATAEXCLUSAO"), fim},
                                   {s("CODRESPONSAVEL"), codResponsavel}});
    // No row changed means the term does not exist or is no longer active, which is reported as a
    // conflict instead of passing silently.
    if (r.numRowsAffected() == 0)
        throw DbError(textoConflito());
}

} // namespace chefia

} // namespace rh
