/*
 * Turns a window's statement and the user's filter choices into the final SQL text with its bound
 * parameters, and feeds opened data sets to reports row by row. A window's statement carries
 * placeholder comments, and monta replaces those whose filter is set; the others stay as SQL
 * comments and have no effect. In pensioner mode a different statement is read, and conditions are
 * appended to its end instead. DataSetSource is independent of this: it walks a data set from the
 * first record to the last.
 */
#include "framework/relatorio/montasqlrelatorio.h"

#include "data/dataset.h"

#include <QRegularExpression>

namespace rh {

// monta does not read this global. It uses the colunaNome of the filter it is given, so the value
// has to be put there to take effect.
QString ColunaNome;

namespace relatorio {

namespace {
// The placeholders are found by their exact text. A window statement that spells one with a
// different space or letter keeps it as a plain comment, and that filter then does nothing.
const QString CR = QStringLiteral("\r");
const QString P_CATEGORIA = QStringLiteral("/* AND CATEGSERVIDOR= */");
const QString P_SITUACAO = QStringLiteral("/* AND SITUACAO= */");
const QString P_SEXO = QStringLiteral("/* AND SEXO= */");
const QString P_UNIDADE = QStringLiteral("/* AND CODUNIDADE= */");
const QString P_NOME = QStringLiteral("/* AND NOME LIKE */");
const QString P_OUTRA = QStringLiteral("/* AND ALGUMA COISA */");
} // namespace

QStringList categorias()
{
    return {QString::fromUtf8(TODAS_CATEGORIAS),       QStringLiteral("PROFESSOR"),
            QStringLiteral("TÉCNICO ADMINISTRATIVO"),   QStringLiteral("PROFESSOR CAIXA ESCOLAR"),
            QStringLiteral("PROFESSOR SUBSTITUTO"),     QStringLiteral("INSTITUIDOR DE PENSÃO"),
            QString::fromUtf8(PENSIONISTA)};
}

QString letraCategoria(const QString &categoria)
{
    static const QHash<QString, QString> letras = {
        {QStringLiteral("PROFESSOR"), QStringLiteral("P")},
        {QStringLiteral("TÉCNICO ADMINISTRATIVO"), QStringLiteral("T")},
        {QStringLiteral("PROFESSOR CAIXA ESCOLAR"), QStringLiteral("C")},
        {QStringLiteral("PROFESSOR SUBSTITUTO"), QStringLiteral("S")},
        {QStringLiteral("INSTITUIDOR DE PENSÃO"), QStringLiteral("I")},
    };
    // A text that is not in the table gives an empty string, and so does "PENSIONISTA". monta then
    // writes CATEGSERVIDOR= '' instead of dropping the condition.
    return letras.value(categoria);
}

QString placeholders()
{
    return QStringList{P_CATEGORIA, P_SITUACAO, P_SEXO, P_UNIDADE, P_NOME, P_OUTRA}.join(CR);
}

QString comPlaceholders(const QString &sql) { return sql + CR + placeholders(); }

// The statement ends in "where 0 = 0" so that each later condition can be appended with its own
// leading AND, whether or not another came before it. A window's own pensioner statement needs a
// WHERE clause at its end for the same reason.
QString sqlPensionistas()
{
    // The address with its complement, as the servants' is printed (labels lost the
    // apartment otherwise); CODUSUARIO for the campus of a restricted profile.
    return QStringLiteral(" select NUMMATRIC, NOME, ZENT_FuncEndereco(ENDERECO, COMPLEMENTO) AS ENDERECO, BAIRRO, "
                          "CIDADE, ESTADO, CEP, SEXO, CODUSUARIO  from RECH_PENSIONISTAS where 0 = 0");
}

// The result is a bracketed subquery with the alias PENS, ready to stand after FROM. The left
// joins keep a pensioner whose instituter, campus or health plan row is missing; those columns are
// then NULL. The casts on the NULL columns give each one a definite type.
QString fontePensionistas()
{
    return QStringLiteral(
        "(SELECT p.CODPENSIONISTA, p.CODUSUARIO, p.NUMMATRIC, p.NOME, "
        "ZENT_FuncEndereco(p.ENDERECO, p.COMPLEMENTO) AS ENDERECO, p.BAIRRO, p.CIDADE, p.ESTADO, p.CEP, p.SEXO, "
        "p.FONERES, p.CELULAR, p.CPF, p.EMAIL, NULL::varchar(40) AS EMAIL_ALTERNATIVO, p.DTNASC, "
        "date_part('month', p.DTNASC)::integer AS MESNASC, "
        "ZENT_FuncIdade(p.DTNASC) AS IDADE, p.CIDADENASC, p.ESTADONASC, p.NACIONALIDADE, "
        "NULL::varchar(40) AS NOMEPAIS, p.IDENTIDADE, p.DTEMISSAO, p.ORGAOEMISSOR, p.TITELEITOR, "
        "NULL::timestamp(0) AS DTEMISTITELEITORAL, p.ZONAELEITORAL, p.SECAOELEITORAL, "
        "ZENT_FuncEstadoCivil(p.ESTADOCIVIL)::varchar(4000) AS ESTADOCIVIL, NULL::varchar(40) AS MAE, "
        "NULL::varchar(40) AS PAI, NULL::varchar(40) AS CONJUGE, NULL::timestamp(0) AS DATACASAMENTO, "
        "p.SITUACAO, (CASE p.SITUACAO WHEN 'Ativo' THEN 'PENSIONISTA ATIVO' WHEN 'Inativo' THEN "
        "'PENSIONISTA INATIVO' END)::varchar(4000) AS SITUACAOSERVIDOR, "
        "'PENSIONISTA'::varchar(4000) AS CATEGORIASERVIDOR, 'PENSIONISTA'::varchar(4000) AS CATEG, "
        "NULL::varchar(1) AS CATEGSERVIDOR, un.SIGLA AS UNIDADE, srv.CODUNIDADE, "
        "NULL::varchar(42) AS CARGAHORARIA, NULL::varchar(40) AS DESCRCARGO, NULL::varchar(40) AS ESCOLARIDADE, "
        "NULL::varchar(70) AS NOMESETOR, NULL::timestamp(0) AS DTADMISSAO, NULL::timestamp(0) AS DTADM_SERVPUBL_FED, "
        "NULL::integer AS BANCO, NULL::varchar(5) AS AGENCIA, NULL::varchar(12) AS CONTA, "
        "NULL::varchar(12) AS PISPASEP, NULL::varchar(20) AS CERTMILITAR, NULL::varchar(1) AS DEDICEXCLUSIVA, "
        "NULL::varchar(3) AS TIPOSANGUINEO, NULL::varchar(1) AS CLASSE, NULL::varchar(3) AS PADRAO, "
        "NULL::varchar(3) AS NIVEL, pl.NOMEPLANO, p.DTINIBENEFICIO, p.DTFINBENEFICIO "
        "FROM RECH_PENSIONISTAS p "
        "LEFT JOIN ZENT_SERVIDORES srv ON srv.CODSERVIDOR = p.CODUSUARIO "
        "LEFT JOIN ZENT_UNIDADES un ON un.CODUNIDADE = srv.CODUNIDADE "
        "LEFT JOIN RECH_PLANOSSAUDE pl ON pl.CODPLANOSAUDE = p.CODPLANOSAUDE) PENS");
}

// The text begins with a space and AND because it is appended to a statement that already has a
// WHERE clause. The campus goes in as an integer, so it needs no quoting.
QString condicaoUnidadePensionistas(int codUnidade)
{
    return QStringLiteral(" AND CODUSUARIO IN (SELECT CODSERVIDOR FROM ZENT_SERVIDORES WHERE CODUNIDADE=%1)")
        .arg(codUnidade);
}

} // namespace relatorio

using namespace relatorio;

namespace {

// Doubles each quote inside the text before wrapping it, so D'AVILA becomes 'D''AVILA' and stays a
// single SQL literal.
QString aspas(const QString &s)
{
    QString t = s;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

} // namespace

// The order of the steps matters. Category comes first because it may swap the whole statement and
// set r.pensionista, on which the later steps branch. ORDER BY must follow every appended
// condition, and the view and column renames run last, over the complete text. The filter's
// orderBy is joined directly to NOME or NUMMATRIC, so there it has to bring its own comma.
SqlRelatorio MontaSqlRelatorio::monta(const QString &sqlORIG, const FiltroRelatorio &f)
{
    SqlRelatorio r;
    // This is a reference to r.sql, so every edit below lands in the object that is returned.
    QString &s = r.sql;
    // 2
    s = sqlORIG;
    // A condition takes its placeholder's place, or goes to the end in pensioner mode.
    auto poe = [&](const QString &placeholder, const QString &condicao) {
        // The standard pensioner statement has no placeholders, so a replace would find nothing
        // there. Trimming lets conditions with or without a leading space be joined by exactly
        // one.
        if (r.pensionista)
            s += QLatin1Char(' ') + condicao.trimmed();
        else
            s.replace(placeholder, condicao);
    };

    // 3. Category
    if (f.categoria != QString::fromUtf8(TODAS_CATEGORIAS)) {
        // When the window does not offer pensioners, a typed "PENSIONISTA" takes the other branch
        // and is compared with an empty letter.
        if (f.categoria == QString::fromUtf8(PENSIONISTA) && f.oferecePensionistas) {
            s = f.sqlPensionistas.isEmpty() ? sqlPensionistas() : f.sqlPensionistas;
            r.pensionista = true;
        } else {
            s.replace(P_CATEGORIA, QStringLiteral("AND CATEGSERVIDOR= '") + letraCategoria(f.categoria) +
                                       QLatin1Char('\''));
        }
    }

    // 4. Situation: only the words and codes of the lists reach the statement.
    if (r.pensionista) {
        // Any other text, such as the entry for all situations, adds no condition.
        if (f.situacaoPensionista == QLatin1String("Ativo") || f.situacaoPensionista == QLatin1String("Inativo"))
            s += QStringLiteral(" AND SITUACAO = ") + aspas(f.situacaoPensionista);
    } else if (!f.situacao.isEmpty() && f.situacao != QLatin1String("0")) {
        s.replace(P_SITUACAO, QStringLiteral("AND SITUACAO=") + aspas(f.situacao));
    } else {
        // Without a chosen situation the statement is still narrowed: rows whose SITUACAO is 'F'
        // are left out. To include them the filter must ask for 'F' itself.
        s.replace(P_SITUACAO, QStringLiteral("AND SITUACAO <>'F'"));
    }

    // 5. Sex
    if (f.sexo == QLatin1String("Masculino") || f.sexo == QLatin1String("Feminino")) {
        // The first letter is the code in the table: "Masculino" gives M and "Feminino" gives F.
        // "Ambos" never gets here, and its placeholder stays a comment.
        const QString letra = f.sexo.left(1);
        if (r.pensionista)
            s += QStringLiteral(" AND SEXO=") + aspas(letra);
        else
            s.replace(P_SEXO, QStringLiteral("AND SEXO='") + letra + QLatin1Char('\''));
    }

    // 6. Campus. A profile other than "A" always sees its own campus only, whatever
    // the shared campus list happens to hold.
    // Pensioners belong to the campus of their pension's instituter: a restricted
    // profile sees only those of its campus (profile "A" sees them all, as the
    // campus choice does not apply to pensioners).
    if (!r.pensionista) {
        // With profile "A" and codUnidade -1 no campus condition is written. With another profile
        // and session campus 3 the result is CODUNIDADE=3, even if codUnidade says 5.
        const int unidade = f.perfil == QLatin1String("A") ? f.codUnidade : f.codUnidadeSessao;
        if (unidade != -1)
            s.replace(P_UNIDADE, QStringLiteral("AND CODUNIDADE=") + QString::number(unidade));
    } else if (f.perfil != QLatin1String("A")) {
        s += condicaoUnidadePensionistas(f.codUnidadeSessao);
    }

    // 7. Names, always as bound values.
    if (!f.individual) {
        const QString todos = QString::fromUtf8(TODOS_SERVIDORES);
        const bool abertoDe = f.nomeDe == todos || f.nomeDe.isEmpty();
        const bool abertoAte = f.nomeAte == todos || f.nomeAte.isEmpty();
        QString condicao;
        if (!abertoDe && !abertoAte) {
            // Keep the spelling UPPER(NOME) in these conditions: step 11 searches for exactly that
            // text to put in the qualified column.
            condicao = QStringLiteral("AND UPPER(NOME) between  UPPER(:REL_NOME_DE) AND UPPER(:REL_NOME_ATE)");
            r.params.insert(QStringLiteral("REL_NOME_DE"), f.nomeDe);
            r.params.insert(QStringLiteral("REL_NOME_ATE"), f.nomeAte);
        } else if (!abertoDe) {
            // The other end reads "all": it is left open rather than used as a bound.
            condicao = QStringLiteral("AND UPPER(NOME) >= UPPER(:REL_NOME_DE)");
            r.params.insert(QStringLiteral("REL_NOME_DE"), f.nomeDe);
        } else if (!abertoAte) {
            condicao = QStringLiteral("AND UPPER(NOME) <= UPPER(:REL_NOME_ATE)");
            r.params.insert(QStringLiteral("REL_NOME_ATE"), f.nomeAte);
        }
        if (!condicao.isEmpty())
            poe(P_NOME, condicao);
    } else {
        QStringList lista;
        for (const QString &nome : f.nomes) {
            if (nome.isEmpty())
                continue;
            // Numbering follows the names kept, not their position. The list "", "ANA", "BIA"
            // gives REL_NOME_1 for "ANA" and REL_NOME_2 for "BIA", so text and parameters stay in
            // step.
            const QString p = QStringLiteral("REL_NOME_%1").arg(lista.size() + 1);
            lista << QLatin1Char(':') + p;
            r.params.insert(p, nome);
        }
        if (!lista.isEmpty())
            poe(P_NOME, QStringLiteral(" AND NOME IN (") + lista.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }

    // 8. Extra condition and admission period
    if (!r.pensionista) {
        // The extra condition goes in verbatim in place of the comment, so it must begin with its
        // own AND.
        if (!f.where.isEmpty())
            s.replace(P_OUTRA, f.where);
        if (f.admissaoDe.isValid() && f.admissaoAte.isValid()) {
            s += QStringLiteral(" AND DTADMISSAO BETWEEN :REL_ADM_DE AND :REL_ADM_ATE");
        } else if (f.admissaoDe.isValid()) {
            s += QStringLiteral(" AND DTADMISSAO >= :REL_ADM_DE");
        } else if (f.admissaoAte.isValid()) {
            s += QStringLiteral(" AND DTADMISSAO <= :REL_ADM_ATE");
        }
        // These tests mirror the ones above, so a date is bound exactly when its parameter name
        // was written into the statement.
        if (f.admissaoDe.isValid())
            r.params.insert(QStringLiteral("REL_ADM_DE"), f.admissaoDe.startOfDay());
        if (f.admissaoAte.isValid())
            r.params.insert(QStringLiteral("REL_ADM_ATE"), f.admissaoAte.startOfDay());
    }

    // 9. Order
    if (f.ordem == QLatin1String("Nome"))
        s += QStringLiteral(" ORDER BY NOME") + f.orderBy;
    else if (f.ordem == QStringLiteral("Matrícula"))
        s += QStringLiteral(" ORDER BY NUMMATRIC") + f.orderBy;
    else
        s += QStringLiteral(" ORDER BY ") + f.orderBy;

    // 10. The servant view that also holds the pension instituters (a name that
    // already reads ..._COM_PENS is left as it is).
    if (!r.pensionista) {
        // An underscore counts as a word character, so the closing \\b does not match inside
        // ZENT_VW_SERVIDORES_COM_PENS and the suffix is not added twice. Only the all-upper and
        // all-lower spellings are recognised.
        static const QRegularExpression visao(QStringLiteral("\\b(ZENT_VW_SERVIDORES|zent_vw_servidores)\\b"));
        s.replace(visao, QStringLiteral("ZENT_VW_SERVIDORES_COM_PENS"));
    }

    // 11
    if (!f.colunaNome.isEmpty())
        s.replace(QStringLiteral("UPPER(NOME)"), QStringLiteral("UPPER(") + f.colunaNome + QLatin1Char(')'));
    return r;
}

// ---------------------------------------------------------------------------------------------
DataSetSource::DataSetSource(const DataSet &ds) : m_ds(ds)
{
    // The names are read once and the index is shared by all the rows handed out. The data set
    // itself is held by reference and must outlive this source.
    QStringList nomes;
    for (const Field &f : ds.fields())
        nomes << f.name;
    m_index = std::make_shared<report::FieldIndex>(nomes);
}

bool DataSetSource::fetch(report::Row &row)
{
    // A closed data set behaves like one with no rows, and `row` is left untouched when there is
    // nothing to give.
    if (!m_ds.isOpen() || m_pos >= m_ds.recordCount())
        return false;
    QVariantList valores;
    const QStringList &nomes = m_index->names();
    valores.reserve(nomes.size());
    // Values are gathered in the order of the index's names, because a row pairs them by position.
    for (const QString &n : nomes)
        valores << m_ds.value(m_pos, n);
    // The position only moves forward, so a second pass over the records needs a new source.
    ++m_pos;
    row = report::Row(m_index, std::move(valores));
    return true;
}

} // namespace rh
