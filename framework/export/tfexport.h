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
#include "platform/export/exportwriter.h"

#include <QDialog>
#include <functional>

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

class DataSet;

// The export itself, without a window: the fields at `posicoes` (positions in the
// DataSet's field list) of every row, in order. `progresso` is called after each
// row with the number of rows written. Returns the file written; throws
// exporting::ExportError naming the file when it cannot be written.
QString exportaDataSet(DataSet &dados, const QList<int> &posicoes, exporting::Target destino,
                       const exporting::ExportOptions &opcoes, const std::function<void(int)> &progresso = {});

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

    // Folder proposed for exported files: EXPORT_FOLDER, else the user's documents
    // folder, else the home folder.
    static QString pastaExportacao();
    // A list title made a file name (characters no file system takes become blanks).
    static QString nomeDeArquivo(const QString &titulo);

    // Name box at activation: an empty box gets folder + the data set's name; a bare
    // name gets the folder in front; a name that already holds a folder stays as it is.
    static QString nomeComPasta(const QString &texto, const QString &pasta, const QString &componente);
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

private:
    QString m_arquivo;
    QString m_titulo;
};

} // namespace rh
