/*
 * Looks up people whose name begins with a typed text and returns pairs of registration number and
 * name. busca takes its statement from sqlBusca and binds the text and, when given, the campus,
 * which unidadeDaSessao supplies for the current session. comecaCom and mesmoNome compare in
 * memory, without the database, on texts folded by dobra.
 */
#include "framework/relatorio/buscanomes.h"

#include "data/conexao.h"
#include "data/sessao.h"

namespace rh::buscanomes {

std::optional<int> unidadeDaSessao()
{
    const Sessao &s = sessao();
    if (s.administrador())
        return std::nullopt;
    return s.CodUnidade;
}

QString sqlBusca(Fonte fonte, bool porUnidade)
{
    // busca_nome compares letters only; the range is "begins with" under it and is
    // served, in this order, by the index on the name in that collation.
    const QString origem =
        fonte == Fonte::Pensionistas ? QStringLiteral("RECH_PENSIONISTAS") : QStringLiteral("RECH_VW_SERVIDORES");
    // For "ANA" the range starts at "ANA" itself and stops before "ANA" followed by chr(65535), so
    // "ANA MARIA" falls inside it.
    return QStringLiteral("SELECT NUMMATRIC, NOME FROM ") + origem +
           QStringLiteral(" WHERE NOME COLLATE busca_nome >= CAST(:PREFIXO AS text) "
                          "AND NOME COLLATE busca_nome < CAST(:PREFIXO AS text) || chr(65535) ") +
           (porUnidade ? QStringLiteral("AND CODUSUARIO IN (SELECT CODSERVIDOR FROM ZENT_SERVIDORES "
                                        "WHERE CODUNIDADE = CAST(:UNIDADE AS integer)) ")
                       : QString()) +
           QStringLiteral("ORDER BY NOME COLLATE busca_nome, NOME, NUMMATRIC LIMIT ") +
           QString::number(LIMITE);
}

QList<Nome> busca(Conexao &c, Fonte fonte, const QString &prefixo, std::optional<int> unidade)
{
    // The server refuses a NUL inside a text; nothing else is taken away.
    QString p = prefixo;
    p.remove(QChar(0));
    // A text of NULs alone is empty by now as well. It must stop here, since an empty prefix would
    // open the range to practically every name.
    if (p.isEmpty())
        return {};
    QVariantMap params{{QStringLiteral("PREFIXO"), p}};
    if (unidade)
        params.insert(QStringLiteral("UNIDADE"), *unidade);
    pg::Resultado r = c.executa(sqlBusca(fonte, unidade.has_value()), params);
    QList<Nome> lista;
    lista.reserve(r.size());
    while (r.next())
        lista.append({r.value(0).toInt(), r.value(1).toString()});
    return lista;
}

namespace {

QString dobra(const QString &s)
{
    // Decomposition splits "Ã" into "A" and a combining tilde, which the loop drops, so "JOÃO"
    // ends as "joao".
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    for (QChar ch : d) {
        if (ch.category() != QChar::Mark_NonSpacing)
            r.append(ch);
    }
    return r.toCaseFolded();
}

} // namespace

bool comecaCom(const QString &texto, const QString &prefixo) { return dobra(texto).startsWith(dobra(prefixo)); }

bool mesmoNome(const QString &a, const QString &b) { return dobra(a) == dobra(b); }

} // namespace rh::buscanomes
