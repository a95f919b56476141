#pragma once
// Layouts of the activity reports: the activities each servant carried out, the
// servants and hours per process, and the per-servant declaration. Plain
// builders, so tests lay them out over rows of their own.
#include "platform/decimal/decimal.h"
#include "platform/report/report.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <memory>

class QTextDocument;

namespace rh {
class DataSet;
}

namespace rh::atividades {

// Exact totals of hours and amounts, per servant (NUMMATRIC) and over the whole list.
struct Totais
{
    struct Soma
    {
        Decimal horas;
        Decimal valor;
    };
    QHash<QString, Soma> porServidor;
    Soma geral;

    // Sums the QTDEHORAS and VALOR of every row, exactly.
    static Totais de(const DataSet &linhas);
};

struct TextosFiltro
{
    QString categoria;
    QString situacao;
    QString sexo;
};

// "RELATÓRIO DE ATIVIDADES DESENVOLVIDAS": A4 landscape, a group per servant with
// the servant's totals and the list's totals at the end.
report::Report relatorioAtividadesDesenvolvidas(const TextosFiltro &filtro, std::shared_ptr<const Totais> totais);

// The list of servants and hours per administrative process: A4 portrait.
report::Report relatorioProcessosAtividades();

// The placeholders of the declaration's header replaced by a row's values
// (formatting kept); "decreto nº < >" becomes "decreto n° " and the decree number.
void preparaCabecalho(QTextDocument &doc, const QString &nome, const QString &matricula, const QString &cargo,
                      const QString &lotacao, const QString &decreto);

// The declaration: one servant per page; `cabecalhoHtml` is prepared per servant,
// `rodapeHtml` printed as it is.
report::Report relatorioDeclaracao(const QString &cabecalhoHtml, const QString &rodapeHtml,
                                   std::shared_ptr<const Totais> totais);

// Default texts of the declaration (Tahoma 14).
QString cabecalhoPadrao();
QString rodapePadrao(const QDate &hoje, const QString &cidade);
// "janeiro" to "dezembro".
QString nomeMes(int mes);

// A date typed as dd/mm/yy (two-digit years are 20yy) or dd/mm/yyyy; invalid QDate when
// it is not a date, null QDate (isNull) when blank.
QDate dataDigitada(const QString &texto, bool *valida);

} // namespace rh::atividades
