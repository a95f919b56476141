#pragma once
// "Declaração": one declaration text with placeholders, edited in place or in
// the rich-text editor, printed once per selected servant (a page each) with
// the placeholders filled from that servant's row.
#include "framework/relatorio/tmasterrelatorio.h"
#include "platform/richtext/placeholders.h"

#include <QDate>

class QGroupBox;
class QPushButton;
class QTextDocument;
class QTextEdit;

namespace rh {

namespace declaracao {

// The placeholders of a declaration and the columns that fill them.
struct Marcador
{
    const char *texto;
    const char *coluna;
};
inline constexpr Marcador marcadores[] = {
    {"<nome do servidor>", "NOME"},  {"<nº da matricula>", "NUMMATRIC"}, {"<cargo>", "DESCRCARGO"},
    {"<dtadmissao>", "DTADMISSAO"},   {"<identidade>", "IDENTIDADE"},    {"<cpf>", "CPF"},
    {"<unidade>", "UNIDADE"},         {"<lotação do servidor>", "NOMESETOR"}};

// The values of a servant's row for each placeholder (dates as dd/mm/yyyy,
// an empty column as nothing).
richtext::Placeholders valores(const std::function<QVariant(const QString &)> &coluna);

// "5 de março de 2011".
QString dataPorExtenso(const QDate &d);

// The city of the current campus (empty when it has none recorded).
QString cidadeDoCampus();
// The city the declarations write before the date: DECL_CIDADE, or else the campus's.
QString cidadeDaDeclaracao();

// The default text of a declaration: title, body with the placeholders,
// the city and date line and the signature.
void escreveTextoPadrao(QTextDocument &doc, const QDate &hoje, const QString &cidade, const QString &signatario,
                        const QString &instituicao);

// The report: the standard heading, the text over the full width with the
// placeholders filled per row, a page per NUMMATRIC, no visible footer. The
// text is taken once; each row fills a copy.
report::Report relatorio(const QTextDocument &texto);

} // namespace declaracao

class TFormRelDeclaracao : public TMasterRelatorio
{
    Q_OBJECT
public:
    explicit TFormRelDeclaracao(QWidget *parent = nullptr);

    QGroupBox *gbConteudo;
    QTextEdit *reDeclaracao; // the declaration text (no word wrap)
    QPushButton *btnEditarTexto;

    // Writes the default text into the box (done every time the window is shown).
    void escreveTextoPadrao();
    // "Editar Texto...": the editor over the box's text; "Retornar Texto" replaces it.
    void EditarTextoClick();

protected:
    // Every showing writes the default text; the first also says which settings are unset.
    void showEvent(QShowEvent *e) override;

private:
    bool m_avisouConfiguracao = false;
};

} // namespace rh
