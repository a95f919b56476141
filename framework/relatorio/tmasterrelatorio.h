#pragma once
// TMasterRelatorio: base of the report windows that list servants. It offers the
// fixed selection controls (category, situation, sex, campus, admission period, a
// range or a list of names, the order), rewrites the derived window's statement
// from them (see MontaSqlRelatorio), runs it, and previews the derived window's
// report or hands the rows to the export dialog.
//
// A derived window, in its constructor, sets the statement of Query (ending in
// "where 0=0"; the base appends its placeholders when the window is first shown),
// the fields' titles, and optionally Where, OrderBy and ppReport; it is run by
//
//     TMasterRelatorio::executaJanela<TFormRelGeral>(pai);
//
// which builds the whole object and runs it modally. ppReport builds the report
// when printing, after ppLabelCategoriaX, ppLabelSituacaoX and ppLabelSexoX have
// received the chosen texts, so its labels can show them. A window that needs to
// prepare Where, OrderBy or ColunaNome before the statement is built overrides
// BtnImprimirClick and calls this class's at the end.
#include "data/dataset.h"
#include "framework/relatorio/buscanomes.h"
#include "framework/relatorio/montasqlrelatorio.h"
#include "framework/tmaster.h"
#include "platform/report/report.h"

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace rh {

class CursorLinhas;
class SeletorNome;

class TMasterRelatorio : public TMaster
{
    Q_OBJECT
public:
    explicit TMasterRelatorio(QWidget *parent = nullptr);
    ~TMasterRelatorio() override;

    template <class W, class... Args>
    static int executaJanela(QWidget *pai, Args &&...args)
    {
        W janela(pai, std::forward<Args>(args)...);
        return janela.roda();
    }
    // First-show steps, then runs this window modally through Janelas.
    int roda();

    DataSet Query;

    QString sqlORIG;
    QString OrderBy;
    QString Where;
    // The report previewed by "Imprimir" (none: nothing is printed).
    std::function<report::Report()> ppReport;
    // Title of the preview window (the window's title when empty).
    QString tituloRelatorio;
    // Whether "PENSIONISTA" is offered: only by a window whose report means something
    // for pensioners (set in its constructor). In that mode the rows are read with
    // SqlPensionistas (empty: the standard pensioner statement, which has NUMMATRIC,
    // NOME and the address); a report that prints more reads the columns it needs
    // from relatorio::fontePensionistas().
    bool OferecePensionistas = false;
    QString SqlPensionistas;
    // Texts of the chosen category, situation and sex, set before ppReport is built.
    QString ppLabelCategoriaX;
    QString ppLabelSituacaoX;
    QString ppLabelSexoX;

    // Controls
    QGroupBox *gbFiltros;
    QComboBox *cbCategoria;
    QComboBox *cbSituacao;
    QComboBox *cbSituacaoPens;
    QComboBox *cbSexo;
    QComboBox *cbUnidade;
    QComboBox *cbOrdem;
    QLineEdit *edAdmissaoDe;
    QLineEdit *edAdmissaoAte;
    QGroupBox *gbNomes;
    QTabWidget *pcNomes;
    QWidget *tsFaixa;
    QWidget *tsIndividual;
    QComboBox *cbNomeDe;
    QComboBox *cbNomeAte;
    QComboBox *cbNome;
    QToolButton *btnAcrescentar;
    QToolButton *btnExcluir;
    QToolButton *btnExcluirTodos;
    QTableWidget *grNomes;
    QPushButton *btnImprimir;
    QPushButton *btnExportar;
    QPushButton *btnFechar;
    QPlainTextEdit *memoSql;

    // First show: category, shared lists, sqlORIG, initial choices.
    void primeiraExibicao();
    // "Imprimir" (exportar false) and "Exportar" (true).
    virtual void BtnImprimirClick(bool exportar);
    // The rows "Imprimir" found, from the first one, for a pass of the report's own
    // (ppReport sizing its columns over them): streamed from the server for a window
    // that prints so (see setLinhasEmFluxo), else the rows of Query.
    std::unique_ptr<report::RowSource> novasLinhas();
    // A window that reads its rows only through its report (ppReport, novasLinhas)
    // prints and exports them streamed from the server through a cursor: Query is then
    // not opened, and a list of any length is never held whole. A window whose code
    // reads Query after printing keeps the default.
    void setLinhasEmFluxo(bool sim) { m_emFluxo = sim; }
    bool linhasEmFluxo() const { return m_emFluxo; }
    void cbCategoriaChange();
    void acrescentaNome();
    void excluiNome();
    void excluiTodosNomes();
    // Shows in a name picker the names that begin with a text, searched now rather than
    // after the typing pause (what the picker does when the user types the text).
    void pesquisaNomes(QComboBox *cb, const QString &prefixo);
    // Whether the rows are the pensioners'.
    bool modoPensionistas() const { return m_pensionistas; }
    // The filter as the controls hold it.
    FiltroRelatorio filtro() const;
    // Registration numbers and names of the grid rows that hold a name.
    QList<QPair<int, QString>> nomesEscolhidos() const;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;
    // "Imprimir" after the rows were found, before the report is built: a window
    // that checks choices of its own refuses here (false stops the printing).
    virtual bool antesDeImprimir() { return true; }
    // The area above the buttons where a derived window may add controls of its own.
    QWidget *extras() const { return m_extras; }

private:
    bool tecla(QKeyEvent *e);
    void usaListasDeNomes(buscanomes::Fonte fonte);
    SeletorNome *seletorDe(const QObject *o) const;
    void fechaJanela();
    static int linhaDe(const DataSet &ds, const QString &campo, const QVariant &valor);

    static void avisaSemRegistros();
    // The report to print after the window's own checks, with the chosen texts in
    // its labels; none when a check refused or the window prints nothing.
    std::optional<report::Report> relatorioAImprimir();
    void mostra(const report::RenderedDocument &doc);
    void imprimeEmFluxo(const SqlRelatorio &sql);
    void exportaEmFluxo(const SqlRelatorio &sql);

    QWidget *m_extras;
    CursorLinhas *m_cursor = nullptr; // the rows being printed, while streamed
    bool m_emFluxo = false;
    SeletorNome *m_seletorDe;
    SeletorNome *m_seletorAte;
    SeletorNome *m_seletorNome;
    bool m_pensionistas = false;
    bool m_fechado = false;
};

} // namespace rh
