#pragma once
// The statement of a report window: the derived window's statement with six
// placeholder comments, rewritten from the filter choices in a fixed order.
// Everything a user types or picks by name (names, dates) travels as a bound
// parameter; category, situation and sex come from fixed lists and campus codes
// are integers, so no typed text ever becomes part of the statement.
#include "platform/report/rowsource.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace rh {

class DataSet;

// Qualified name column a window may set before printing, so that every
// "UPPER(NOME)" of the built statement reads "UPPER(<ColunaNome>)"; the window
// empties it again afterwards.
extern QString ColunaNome;

namespace relatorio {

inline constexpr auto TODAS_CATEGORIAS = "TODAS AS CATEGORIAS (EXCETO PENSIONISTAS)";
inline constexpr auto PENSIONISTA = "PENSIONISTA";
inline constexpr auto TODAS_SITUACOES = "<< TODAS AS SITUAÇÕES >>";
inline constexpr auto TODOS_SERVIDORES = "TODOS OS SERVIDORES";
inline constexpr auto TODAS_UNIDADES = "TODAS AS UNIDADES";

// The choices of the category combo, in order.
QStringList categorias();
// Letter written for a category; any other (typed) text gives an empty letter.
QString letraCategoria(const QString &categoria);

// The six placeholder comments, each followed by a carriage return except the last.
QString placeholders();
// sqlORIG of a window: its statement, a carriage return and the placeholders.
QString comPlaceholders(const QString &sql);

// The statement read instead of the window's in pensioner mode, unless the window
// gives one of its own.
QString sqlPensionistas();
// The pensioners as a source with the servant view's column names (NULL where a
// pensioner has no such data; CATEGORIASERVIDOR "PENSIONISTA", SITUACAOSERVIDOR
// "PENSIONISTA ATIVO"/"PENSIONISTA INATIVO", UNIDADE and CODUNIDADE the campus of
// the pension's instituter; SITUACAO and CODUSUARIO as the pensioners' table holds
// them), for a window whose report reads more than the standard statement has:
//     "SELECT NUMMATRIC, NOME, IDADE FROM " + fontePensionistas() + " where 0 = 0"
QString fontePensionistas();
// The condition that keeps the pensioners whose instituter serves at a campus.
QString condicaoUnidadePensionistas(int codUnidade);

} // namespace relatorio

struct FiltroRelatorio
{
    QString categoria = QString::fromUtf8(relatorio::TODAS_CATEGORIAS);
    // CODSITUACAO of the shared situation list ("0": every situation).
    QString situacao = QStringLiteral("0");
    // Pensioner situation combo: "<< TODAS AS SITUAÇÕES >>", "Ativo" or "Inativo".
    QString situacaoPensionista = QString::fromUtf8(relatorio::TODAS_SITUACOES);
    QString sexo = QStringLiteral("Ambos");
    // CODUNIDADE of the chosen row of the campus list (-1: every campus).
    int codUnidade = -1;
    // Profile and campus of the session: every profile but "A" sees its campus only.
    QString perfil = QStringLiteral("A");
    int codUnidadeSessao = 0;
    // Names: a range (displayed names of the two pickers) or a list.
    bool individual = false;
    QString nomeDe = QString::fromUtf8(relatorio::TODOS_SERVIDORES);
    QString nomeAte = QString::fromUtf8(relatorio::TODOS_SERVIDORES);
    QStringList nomes;
    QDate admissaoDe;
    QDate admissaoAte;
    QString ordem = QStringLiteral("Nome");
    QString orderBy;
    QString where;
    QString colunaNome;
    // Whether the window offers pensioners (a typed "PENSIONISTA" is otherwise just
    // an unknown category) and the statement it reads them with (empty: the standard one).
    bool oferecePensionistas = true;
    QString sqlPensionistas;
};

struct SqlRelatorio
{
    QString sql;
    QVariantMap params;  // names without the colon
    bool pensionista = false;
};

class MontaSqlRelatorio
{
public:
    static SqlRelatorio monta(const QString &sqlORIG, const FiltroRelatorio &f);
};

// Rows of an opened DataSet as a report's data pipe, read where they are (no copy).
class DataSetSource : public report::RowSource
{
public:
    explicit DataSetSource(const DataSet &ds);
    bool fetch(report::Row &row) override;

private:
    const DataSet &m_ds;
    std::shared_ptr<report::FieldIndex> m_index;
    int m_pos = 0;
};

} // namespace rh
