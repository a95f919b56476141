#pragma once
// Layouts of the servant lists printed from the report windows: the six layouts
// of the general servant list (with or without a break per campus), the list by
// age and the lists of the simple registers. Plain builders, so that tests lay
// them out over rows of their own.
//
// Every servant list carries the campus heading, its title followed by the
// abbreviation of the campus chosen, the three filter lines, the column
// captions repeated on each page and the footer ("Pág.:" at the left, "Data:"
// at the right).
#include "platform/report/report.h"
#include "reports/colunaslista.h"

#include <QString>

namespace rh::listas {

// A value as the lists print it: every date a calendar date, whatever type the column has.
QString textoLista(const QVariant &v);

// The items of "Tipo do Relatório ", in the order of the radio group.
enum class TipoGeral { ClasseNivelPadrao = 0, Completa, Resumida, ComAssinatura, Email, CargaHoraria };
inline constexpr int quantidadeTiposGeral = 6;
QString nomeTipoGeral(TipoGeral t);
// Title printed before the campus abbreviation.
QString tituloTipoGeral(TipoGeral t);

// Texts the filter lines and the title show.
struct TextosFiltro
{
    QString categoria;
    QString situacao;
    QString sexo;
    QString siglaUnidade;
};

// Order of the general list when it breaks per campus: the whole ORDER BY
// (the order choice is blanked meanwhile). `porMatricula` when "Matrícula" is chosen.
QString ordemQuebraUnidade(TipoGeral t, bool porMatricula);

// The general list in one of its layouts; with `quebraUnidade`, a group per
// UNIDADE that starts a new page, headed "Unidade:" and the campus name, with
// ORD restarting in each group. Its columns are sized for the values measured
// in `medidas` (see mede); without them, for typical values.
report::Report relatorioGeral(TipoGeral t, bool quebraUnidade, const TextosFiltro &filtro,
                              const colunaslista::Medidas &medidas = {});
// Measures over `linhas` the values a layout of the general list prints.
colunaslista::Medidas mede(report::RowSource &linhas, TipoGeral t);

// "RELAÇÃO DOS SERVIDORES POR IDADE".
report::Report relatorioIdade(const TextosFiltro &filtro, const colunaslista::Medidas &medidas = {});
colunaslista::Medidas medeIdade(report::RowSource &linhas);

// The registers' list: "RELATÓRIO DE " + nomePlural ("CARGOS", ...), with the
// columns "Ordem" and "Descricão".
report::Report relatorioCadastro(const QString &nomePlural);

// The financial record sheet: legal paper, landscape, one block per servant.
report::Report relatorioFichaFinanceira();

} // namespace rh::listas
