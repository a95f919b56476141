#pragma once
// The re-registration letters of retirees and pensioners: the period
// controls both windows share, their checks, the letter body and the letter
// layout (one page per person).
//
// The body is the same for every person of a run: it is written and laid
// out once, and every page shows that one laid-out document, so a run of a
// thousand letters holds one body, not a thousand.
#include "platform/report/report.h"

#include <QList>
#include <QPair>
#include <QWidget>

#include <memory>

class QComboBox;
class QLineEdit;
class QTextDocument;

namespace rh::recadastramento {

enum class Tipo { Aposentados, Pensionistas };

// Installation settings of the letters.
inline constexpr const char *RECAD_ENDERECO_APOSENTADOS = "RECAD_ENDERECO_APOSENTADOS";
inline constexpr const char *RECAD_ENDERECO_PENSIONISTAS = "RECAD_ENDERECO_PENSIONISTAS";
inline constexpr const char *RECAD_FAX_SITE_APOSENTADOS = "RECAD_FAX_SITE_APOSENTADOS";
inline constexpr const char *RECAD_FAX_SITE_PENSIONISTAS = "RECAD_FAX_SITE_PENSIONISTAS";
inline constexpr const char *RECAD_TELEFONES_APOSENTADOS = "RECAD_TELEFONES_APOSENTADOS";
inline constexpr const char *RECAD_TELEFONES_PENSIONISTAS = "RECAD_TELEFONES_PENSIONISTAS";
inline constexpr const char *RECAD_SIGNATARIO = "RECAD_SIGNATARIO";

QStringList meses();

// The settings a letter prints, each with what the letter does without it.
QList<QPair<QString, QString>> configuracoesUsadas(Tipo t);

// The choices of "Período de Aniversário (Mês)" and "Período de Recadastramento".
struct Periodo
{
    int mesDe = 1;  // 1..12
    int mesAte = 1;
    QString dataDe; // as typed, dd/mm/yyyy
    QString dataAte;
};

// The checks of "Imprimir" and "Exportar", in order: the message of the
// first that fails and the control to focus (0 first month, 1 first date,
// 2 second date); an empty message when all pass.
struct Falha
{
    QString mensagem;
    int controle = -1;
};
Falha verifica(const Periodo &p);

// Condition on the birthday month (months are numbers of the list, never typed text).
QString condicaoMes(const Periodo &p, const QString &colunaNascimento = QStringLiteral("DTNASC"));

// The letter body, laid out for the letter's width.
std::shared_ptr<QTextDocument> corpoCarta(Tipo t, const Periodo &p);

// The letters of the rows (retirees: a row per dependent, a letter per
// NUMMATRIC; pensioners: a letter per row). With no row, one letter with
// every personal field empty.
report::RenderedDocument cartas(Tipo t, const Periodo &p, report::RowSource &linhas);

// The period controls, as both windows show them.
class PainelPeriodos : public QWidget
{
    Q_OBJECT
public:
    explicit PainelPeriodos(QWidget *parent = nullptr);
    QComboBox *cbMesDe;
    QComboBox *cbMesAte;
    QLineEdit *edDataDe;
    QLineEdit *edDataAte;

    Periodo periodo() const;
    // Runs the checks; shows the first failure, focuses its control and returns false.
    bool confere();
};

} // namespace rh::recadastramento
