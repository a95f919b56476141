#pragma once
// Column widths of a printed list, taken from what the columns hold: each column
// gets what its caption and its longest value need; when the page cannot give
// every column that much, the columns share the page so that values are printed
// smaller (down to a floor size) and, only when even that is not enough, wrapped
// onto more lines. No value is cut or runs into the next column.
//
//     colunaslista::Medidas m = colunaslista::mede(linhas, {"NOME", "CPF"}, fonteDetalhe, formato);
//     QList<colunaslista::Coluna> c{{"NOME DO SERVIDOR", "NOME"}, {"CPF", "CPF"}};
//     const QList<double> w = colunaslista::larguras(c, m, larguraPagina, estilo);
#include "platform/report/report.h"
#include "platform/report/rowsource.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace rh::colunaslista {

// The widest printed text of each field (and its widest single word), measured
// over the rows to be printed.
class Medidas
{
public:
    // Measures one printed value of `campo`.
    void mede(const QString &campo, const QString &texto);
    bool contem(const QString &campo) const { return m_maisLargo.contains(campo.toUpper()); }
    // The widest text and the widest word seen for a field (empty when none).
    QString maisLargo(const QString &campo) const { return m_maisLargo.value(campo.toUpper()).texto; }
    QString palavraMaisLarga(const QString &campo) const { return m_palavra.value(campo.toUpper()).texto; }

    report::Font fonte = report::Font::sans(7);

private:
    struct Texto
    {
        QString texto;
        double mm = -1;
    };
    QHash<QString, Texto> m_maisLargo;
    QHash<QString, Texto> m_palavra;
};

// How a value is printed (dates as dates and so on); the measure uses the same text.
using Formato = std::function<QString(const QVariant &)>;

// Measures `campos` over every row of `linhas` in `fonte`.
Medidas mede(report::RowSource &linhas, const QStringList &campos, const report::Font &fonte, const Formato &formato);

struct Coluna
{
    QString titulo;
    QString campo;              // empty: no value (a running count, a signature line)
    QString tipico;             // the text sized for when the rows were not measured
    double minimo = 0;          // at least this wide (mm)
    bool elastica = false;      // receives what the page has to spare
};

// Fonts and floors the list prints its captions and values in.
struct Estilo
{
    report::Font cabecalho = report::Font::sans(7, true);
    report::Font detalhe = report::Font::sans(7);
    double pisoCabecalho = 5.0;
    double pisoDetalhe = 5.5;
    double folga = 0.6;         // blank on each side of a value inside its column
};

// Widths (mm, summing to `largura`) of `colunas` for values measured in `m`.
QList<double> larguras(const QList<Coluna> &colunas, const Medidas &m, double largura, const Estilo &e = {});

} // namespace rh::colunaslista
