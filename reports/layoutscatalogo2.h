#pragma once
// Layouts of the schooling, workload, education and dependents reports. Plain
// builders over the columns their windows read, so that tests lay them out
// over rows of their own.
//
// Every value sits in a column sized for it; a long one is printed smaller and,
// still too long, wrapped onto more lines (the row grows): never cut, never
// run into the next column.
#include "platform/report/report.h"
#include "reports/layoutslistas.h"

#include <QList>
#include <QPageLayout>
#include <QString>

namespace rh::catalogo {

using listas::TextosFiltro;

// ---- pieces shared by these layouts ----

// A column of a list: its caption and what its rows print.
struct Coluna
{
    enum class Tipo { Dado, Contagem };
    QString titulo;
    QString campo;
    double largura = 0; // mm; 0 takes what is left of the line
    Tipo tipo = Tipo::Dado;
    Qt::Alignment alinhamento = Qt::AlignLeft;
};

// Standard heading (with FAX_URL when asked) and the title centred below it;
// returns the bottom of the title.
double cabecalho(report::Report &r, QPageLayout::Orientation o, bool comFaxUrl, const QString &titulo);
// "Categoria:" (unless left out), "Situação:" and "Sexo:" with their texts on one
// line when they fit, else one line each; returns the bottom.
double linhasFiltro(report::Band &b, double largura, double y, const TextosFiltro &f, bool comCategoria = true);
// Captions of one line of columns; returns their bottom.
double legendas(report::Band &b, double largura, double y, const QList<Coluna> &colunas);
// Values of one line of columns (the count column counts at `nivelContagem`); a
// column without a field and not counting only takes its room.
void valores(report::Band &b, double largura, double y, const QList<Coluna> &colunas, int nivelContagem = -1,
             double pontos = 7);
// "Pág.:" with the page number at the left, "Data:" with the print date at the right.
void rodape(report::Report &r);

// ---- the reports ----

// "Resumido": rows ESCOLARIDADE, UNIDADE, QTD ordered by level and campus.
report::Report escolaridadeResumido(const TextosFiltro &f);
// "Detalhado": one row per servant; with `todasUnidades` a group per UNIDADE
// (rows ordered by campus).
report::Report escolaridadeDetalhado(bool todasUnidades);
// Rows UNIDADE, CATEGORIASERVIDOR, CARGAHORARIA, QTD in that order.
report::Report cargaHoraria(const TextosFiltro &f);
// One record per schooling record, on three lines.
report::Report formacao(const TextosFiltro &f);
// The dependents of each holder (rows ordered by holder).
report::Report dependentes(const TextosFiltro &f);

} // namespace rh::catalogo
