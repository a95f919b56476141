#pragma once
// TfExport, "Exportação de dados": writes the rows of any DataSet to a
// spreadsheet, a delimited text file or a word-processor table. The user picks
// the fields and their order and the target; rows go out in the DataSet's order.
//
// One dialog lives for the whole run (TfExport::criaCompartilhado at start-up);
// a window exports its data set with
//
//     TfExport::exporta(Query, this);
//
// which rebuilds the field lists, runs the dialog modally through Janelas and,
// on "&OK", writes the file and opens it with the desktop's default application
// (never when running headless).
#include "data/dataset.h"
#include "platform/export/exportwriter.h"
#include "platform/report/rowsource.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace rh {

// The export itself, without a window: the fields at `posicoes` (positions in the
// DataSet's field list) of every row, in order. `progresso` is called after each
// row with the number of rows written. Returns the file written; throws
// exporting::ExportError naming the file when it cannot be written.
QString exportaDataSet(DataSet &dados, const QList<int> &posicoes, exporting::Target destino,
                       const exporting::ExportOptions &opcoes, const std::function<void(int)> &progresso = {});

// The export over streamed rows: `campos` are the fields offered, and each row of
// `linhas` carries them by name. A failure while the rows are read removes the file.
QString exportaLinhas(const QList<Field> &campos, const QList<int> &posicoes, report::RowSource &linhas,
                      exporting::Target destino, const exporting::ExportOptions &opcoes,
                      const std::function<void(int)> &progresso = {});

// A fresh pass over the rows to export, asked for only when the user confirms (no
// cursor stays open while the dialog waits).
using FonteDeLinhas = std::function<std::unique_ptr<report::RowSource>()>;

class TfExport : public QDialog
{
    Q_OBJECT
public:
    explicit TfExport(QWidget *parent = nullptr);
    ~TfExport() override;

    // The dialog shared by every caller (created on first use when start-up did not).
    static TfExport &instancia();
    // Creates the shared dialog at start-up, owned by `pai` (the main window).
    static TfExport *criaCompartilhado(QWidget *pai);
    // Sets Dados, rebuilds the lists and runs the shared dialog modally.
    // `titulo` names the list (the file proposed and the Word table's title); by
    // default the title of the caller's window.
    static int exporta(DataSet &dados, QWidget *pai = nullptr, const QString &titulo = {});
    // The same for rows streamed from the server: `campos` are offered, `linhas` gives
    // the rows when the user confirms; `nome` stands for the data set's name.
    static int exporta(const QList<Field> &campos, FonteDeLinhas linhas, QWidget *pai = nullptr,
                       const QString &titulo = {}, const QString &nome = {});

    // Folder proposed for exported files: EXPORT_FOLDER, else the user's documents
    // folder, else the home folder.
    static QString pastaExportacao();
    // A list title made a file name (characters no file system takes become blanks).
    static QString nomeDeArquivo(const QString &titulo);

    // Name box at activation: the export folder and the list's title made a file name
    // (the data set's name when the list has no title).
    static QString nomeProposto(const QString &titulo, const QString &nomeDados);
    // Whether a written file may be opened with the desktop's application.
    static bool podeAbrirArquivos();

    DataSet *Dados = nullptr;

    QGroupBox *rgTipo;
    QRadioButton *rbExcel;
    QRadioButton *rbTexto;
    QRadioButton *rbWord;
    QListWidget *lbCampos;
    QListWidget *lbExportar;
    QPushButton *btnIncluir;       // ">"
    QPushButton *btnIncluirTodos;  // ">>"
    QPushButton *btnExcluir;       // "<"
    QPushButton *btnExcluirTodos;  // "<<"
    QLabel *lblNome;
    QLineEdit *edNome;
    QLabel *lblDica;
    QToolButton *btnBusca;
    QCheckBox *chkNovaPasta;
    QLabel *lblSeparador;
    QLineEdit *edSeparador;
    QLabel *lblNota;
    QProgressBar *progresso;
    QPushButton *btnOK;
    QPushButton *btnCancelar;

    exporting::Target destino() const;
    // Every time the dialog becomes active.
    void ativacao();
    void aplicaDestino();
    void atualizaBotoes();
    // ">" and "<": the selected items, last selected first, to the end of the other list.
    void move(QListWidget *de, QListWidget *para);
    void moveTodos(QListWidget *de, QListWidget *para, bool invertido);
    void BtnBuscaClick();
    void BtnOKClick();
    // Titles of "Campos a exportar:", in export order.
    QStringList camposExportar() const;
    // The file last written (empty when none).
    QString arquivoGerado() const { return m_arquivo; }

    // Title of the list being exported.
    QString titulo() const { return m_titulo; }
    // The fields offered: those of Dados, or of the streamed rows.
    QList<Field> campos() const;

private:
    static int roda(TfExport &d, QWidget *pai, const QString &titulo);

    QString m_arquivo;
    QString m_titulo;
    QList<Field> m_campos;
    FonteDeLinhas m_linhas;
    QString m_nome;
};

} // namespace rh
