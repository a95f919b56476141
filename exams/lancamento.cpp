/*
 * Turns the user's selections into single SQL statements. Code lists travel as one array literal,
 * and the campus restriction is a shared condition whose :UNIDADE parameter the caller of the text
 * has to bind. Procedures are attached to servants already in the batch, so enrolment comes first;
 * with nobody enrolled, adding procedures inserts nothing. The servant search is only built here,
 * text and parameters together, for its caller to run.
 */
#include "exams/lancamento.h"

#include "data/conexao.h"

#include <QStringList>

namespace rh::lancamento {

namespace {

// An integer array literal for one bound parameter: the whole selection travels
// in one statement.
QString arranjo(const QList<int> &codigos)
{
    // Codes 4 and 7 give "{4,7}". An empty list would give "{}", a valid empty array, but both
    // callers return before that.
    QStringList t;
    t.reserve(codigos.size());
    for (int c : codigos)
        t << QString::number(c);
    return QLatin1Char('{') + t.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace

QString condicaoCampus(const QString &coluna)
{
    // With :UNIDADE at -1 the first half is true for any row, so one statement text serves
    // restricted and unrestricted callers. `coluna` is spliced into the text as it stands: it has
    // to be a column or alias written in the code, not a value.
    return QStringLiteral("(CAST(:UNIDADE AS integer) = -1 OR EXISTS (SELECT 1 FROM ZENT_SERVIDORES cs "
                          "WHERE cs.CODSERVIDOR = %1 AND cs.CODUNIDADE = CAST(:UNIDADE AS integer)))")
        .arg(coluna);
}

QString sqlPesquisaServidores(const FiltroServidores &f, QVariantMap &params)
{
    QString sql = QStringLiteral("SELECT NUMMATRIC, NOME, DTNASC, SEXO, IDADE, UNIDADE, CODUSUARIO "
                                 "FROM ZENT_VW_SERVIDORES WHERE SITUACAO = 'A'");
    // The map ends up holding just the parameters whose conditions are in the text, so nothing
    // from an earlier search is left to bind.
    params.clear();
    if (!f.sexo.isEmpty()) {
        sql += QStringLiteral(" AND SEXO = :SEXO");
        params.insert(QStringLiteral("SEXO"), f.sexo);
    }
    // The test is on presence, not on the number, so an age of 0 is a real bound. With both bounds
    // at 40 the search finds exactly the servants aged 40.
    if (f.idadeMin) {
        sql += QStringLiteral(" AND IDADE >= CAST(:IDADEMIN AS integer)");
        params.insert(QStringLiteral("IDADEMIN"), *f.idadeMin);
    }
    if (f.idadeMax) {
        sql += QStringLiteral(" AND IDADE <= CAST(:IDADEMAX AS integer)");
        params.insert(QStringLiteral("IDADEMAX"), *f.idadeMax);
    }
    if (f.codUnidade != -1) {
        sql += QStringLiteral(" AND CODUNIDADE = CAST(:CODUNIDADE AS integer)");
        params.insert(QStringLiteral("CODUNIDADE"), f.codUnidade);
    }
    return sql + QStringLiteral(" ORDER BY NOME");
}

int selecionaServidores(Conexao &con, int codRemessa, const QList<int> &codUsuarios, int codUnidade)
{
    if (codUsuarios.isEmpty())
        return 0;
    TransacaoGuard t = con.IniciaTransacao();
    // unnest turns the array into rows `u`, DISTINCT drops codes sent twice, and the conflict
    // clause skips pairs already stored. Codes 4, 4 and 7 with 7 already enrolled insert one row,
    // and 1 is returned.
    pg::Resultado q = con.executa(QStringLiteral("INSERT INTO RECH_REMESSASSERVIDORES (CODREMESSA, CODUSUARIO) "
                                             "SELECT DISTINCT CAST(:remessa AS integer), u "
                                             "FROM unnest(CAST(:usuarios AS integer[])) AS u WHERE ") +
                                  condicaoCampus(QStringLiteral("u")) + QStringLiteral(" ON CONFLICT DO NOTHING"),
                              {{QStringLiteral("remessa"), codRemessa},
                               {QStringLiteral("usuarios"), arranjo(codUsuarios)},
                               {QStringLiteral("UNIDADE"), codUnidade}});
    const int n = q.numRowsAffected();
    t.commit();
    return n;
}

int acrescentaProcedimentos(Conexao &con, int codRemessa, const QList<int> &codProcedimentos, int codUnidade)
{
    if (codProcedimentos.isEmpty())
        return 0;
    TransacaoGuard t = con.IniciaTransacao();
    // The cross join pairs each enrolled servant of the campus with each distinct procedure: 3
    // servants and 2 procedures give at most 6 new rows, fewer when some pairs exist. The campus
    // is tested on the servant's row, not on the procedure.
    pg::Resultado q = con.executa(
        QStringLiteral("INSERT INTO RECH_REMESSASPROCEDIMENTOS (CODREMESSA, CODUSUARIO, CODPROCEDIMENTO) "
                       "SELECT rs.CODREMESSA, rs.CODUSUARIO, p.cod "
                       "FROM RECH_REMESSASSERVIDORES rs "
                       "CROSS JOIN (SELECT DISTINCT cod FROM unnest(CAST(:procedimentos AS integer[])) AS cod) p "
                       "WHERE rs.CODREMESSA = :remessa AND ") +
            condicaoCampus(QStringLiteral("rs.CODUSUARIO")) + QStringLiteral(" ON CONFLICT DO NOTHING"),
        {{QStringLiteral("remessa"), codRemessa},
         {QStringLiteral("procedimentos"), arranjo(codProcedimentos)},
         {QStringLiteral("UNIDADE"), codUnidade}});
    const int n = q.numRowsAffected();
    t.commit();
    return n;
}

void excluiServidor(Conexao &con, int codRemessa, int codUsuario)
{
    TransacaoGuard t = con.IniciaTransacao();
    // PostgreSQL runs the DELETE inside WITH even though nothing reads `p`, so both tables are
    // cleared by one statement.
    con.executa(QStringLiteral("WITH p AS (DELETE FROM RECH_REMESSASPROCEDIMENTOS "
                               "WHERE CODREMESSA = :remessa AND CODUSUARIO = :usuario) "
                               "DELETE FROM RECH_REMESSASSERVIDORES WHERE CODREMESSA = :remessa AND CODUSUARIO = :usuario"),
                {{QStringLiteral("remessa"), codRemessa}, {QStringLiteral("usuario"), codUsuario}});
    t.commit();
}

void excluiProcedimento(Conexao &con, int codRemessa, int codUsuario, int codProcedimento)
{
    con.executa(QStringLiteral("DELETE FROM RECH_REMESSASPROCEDIMENTOS WHERE CODREMESSA = :remessa "
                               "AND CODUSUARIO = :usuario AND CODPROCEDIMENTO = :procedimento"),
                {{QStringLiteral("remessa"), codRemessa},
                 {QStringLiteral("usuario"), codUsuario},
                 {QStringLiteral("procedimento"), codProcedimento}});
}

int excluiTodosProcedimentos(Conexao &con, int codRemessa, int codUnidade)
{
    // The count returned is of procedure rows deleted, not of servants: 3 servants with 2
    // procedures each give 6.
    pg::Resultado q = con.executa(QStringLiteral("DELETE FROM RECH_REMESSASPROCEDIMENTOS WHERE CODREMESSA = :remessa AND ") +
                                      condicaoCampus(QStringLiteral("CODUSUARIO")),
                                  {{QStringLiteral("remessa"), codRemessa}, {QStringLiteral("UNIDADE"), codUnidade}});
    return q.numRowsAffected();
}

} // namespace rh::lancamento
