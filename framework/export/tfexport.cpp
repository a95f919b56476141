/*
 * Holds the export dialog and the functions that write the chosen fields to a workbook, a CSV text
 * or a Word table. exporta() hands the source to the shared dialog, and roda() titles it, has
 * ativacao() refill it and runs it. A field is known by its position in the source, carried by its
 * list item until BtnOKClick() passes the positions on. Both kinds of source are written through
 * Saida, which begins the file, takes the rows and leaves the ending to its caller. The source is
 * forgotten when the run ends.
 */
#include "framework/export/tfexport.h"
#include "framework/export/titulos.h"
#include "platform/settings/settings.h"
#include <QStandardPaths>

#include "data/dataset.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/export/docxwriter.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace rh {

using exporting::Column;
using exporting::ColumnType;
using exporting::Target;

namespace {
// A QPointer turns null by itself when the dialog is destroyed, for instance along with its
// parent, and instancia() then makes another.
QPointer<TfExport> g_export;
}

namespace {

// Numbers stay numbers and dates dates in a workbook; everything else goes out as
// shown on screen.
QList<Column> colunasDe(const QList<Field> &escolhidos, Target destino)
{
    QList<Column> colunas;
    for (const Field &f : escolhidos) {
        ColumnType tipo = ColumnType::Text;
        // A whole-number field with a display format goes out as Number, and without one as
        // Integer. For CSV and Word neither this test nor the date test can pass, so their columns
        // stay Text.
        if (destino == Target::Xlsx && f.isNumber())
            tipo = (f.type == QMetaType::Double || f.type == QMetaType::Float || !f.displayFormat.isEmpty())
                       ? ColumnType::Number
                       : ColumnType::Integer;
        else if (destino == Target::Xlsx && f.isDate())
            // A date-time field shown with its time keeps it; the others are dates.
            tipo = f.displayFormat.contains(QLatin1Char('h'), Qt::CaseInsensitive) ? ColumnType::DateTime
                                                                                     : ColumnType::Date;
        colunas.append({f.name, tituloDoCampo(f), tipo});
    }
    return colunas;
}

void poeValor(QVariantList &valores, const Field &f, const Column &c, const QVariant &v)
{
    // A null stays an empty value whatever the column's type. Text columns get the value as
    // formatted for the screen; the typed ones get it raw, so that the workbook can hold a real
    // number or date.
    if (v.isNull())
        valores << QVariant();
    else if (c.type == ColumnType::Text)
        valores << DataSet::formata(f, v);
    else
        valores << v;
}

} // namespace

namespace {

// The chosen fields, their columns and a writer that has begun the file; each row is
// written from its values by field name.
struct Saida
{
    Saida(const QList<Field> &campos, const QList<int> &posicoes, Target destino,
          const exporting::ExportOptions &opcoes)
    {
        // The order of the positions is the order of the columns: positions 3 and 0 write field 3
        // first. They must be valid indices of `campos`.
        for (int p : posicoes)
            escolhidos << campos.at(p);
        colunas = colunasDe(escolhidos, destino);
        escritor = exporting::makeWriter(destino, opcoes);
        // The columns are announced before any row. end() is not called here or in a destructor:
        // it belongs to the caller, once the rows have all arrived.
        escritor->begin(colunas);
    }
    template <typename ValorDe> void linha(ValorDe &&valorDe)
    {
        // One value for each column, in column order. The list is a member so that it is reused
        // from row to row.
        valores.clear();
        for (qsizetype c = 0; c < escolhidos.size(); ++c)
            poeValor(valores, escolhidos.at(c), colunas.at(c), valorDe(escolhidos.at(c).name));
        escritor->row(valores);
    }

    // Runs parallel to `colunas`: the same index is the same field in both.
    QList<Field> escolhidos;
    QList<Column> colunas;
    std::unique_ptr<exporting::ExportWriter> escritor;
    QVariantList valores;
};

} // namespace

QString exportaDataSet(DataSet &dados, const QList<int> &posicoes, Target destino,
                       const exporting::ExportOptions &opcoes, const std::function<void(int)> &progresso)
{
    Saida saida(dados.fields(), posicoes, destino, opcoes);
    // Rows are read by number, 0 to total - 1, while the progress callback, which may be empty, is
    // told 1 to total.
    const int total = dados.recordCount();
    for (int r = 0; r < total; ++r) {
        saida.linha([&](const QString &nome) { return dados.value(r, nome); });
        if (progresso)
            progresso(r + 1);
    }
    // The file is finished before its path is given out.
    saida.escritor->end();
    return saida.escritor->filePath();
}

QString exportaLinhas(const QList<Field> &campos, const QList<int> &posicoes, report::RowSource &linhas,
                      Target destino, const exporting::ExportOptions &opcoes, const std::function<void(int)> &progresso)
{
    Saida saida(campos, posicoes, destino, opcoes);
    try {
        report::Row linha;
        int n = 0;
        // The source is read forwards once, with the same Row filled again at each fetch. An
        // exception from the progress callback or from the writer takes the same way out as one
        // from the source.
        while (linhas.fetch(linha)) {
            saida.linha([&](const QString &nome) { return linha.value(nome); });
            if (progresso)
                progresso(++n);
        }
    } catch (...) {
        // The rows stopped half-way (the server refused, the session was lost): the
        // part written is thrown away and the destination keeps what it held.
        saida.escritor.reset();
        throw;
    }
    saida.escritor->end();
    return saida.escritor->filePath();
}

// ---------------------------------------------------------------------------------------------
TfExport::TfExport(QWidget *parent) : QDialog(parent)
{
    // Only the widgets are built here. The title, the fields and the proposed name depend on the
    // list being exported and are filled in by ativacao() at each run.
    setObjectName(QStringLiteral("fExport"));
    setWindowTitle(QStringLiteral("Exportação de dados"));
    setModal(true);
    auto *raiz = new QVBoxLayout(this);

    rgTipo = new QGroupBox(QStringLiteral("Tipo de Arquivo destino:  "));
    auto *tipos = new QHBoxLayout(rgTipo);
    rbExcel = new QRadioButton(QStringLiteral("Microsoft &Excel"));
    rbTexto = new QRadioButton(QStringLiteral("&Texto CSV"));
    rbWord = new QRadioButton(QStringLiteral("Microsoft &Word"));
    for (QRadioButton *rb : {rbExcel, rbTexto, rbWord})
        tipos->addWidget(rb, 1);
    // Chosen before the signals are connected, so this does not trigger aplicaDestino(); the call
    // at the end of the constructor brings the widgets in line with it.
    rbTexto->setChecked(true);
    raiz->addWidget(rgTipo);

    auto *listas = new QGridLayout;
    lbCampos = new QListWidget;
    lbExportar = new QListWidget;
    for (QListWidget *l : {lbCampos, lbExportar}) {
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setMinimumHeight(200);
    }
    btnIncluir = new QPushButton(QStringLiteral(">"));
    btnIncluirTodos = new QPushButton(QStringLiteral(">>"));
    btnExcluir = new QPushButton(QStringLiteral("<"));
    btnExcluirTodos = new QPushButton(QStringLiteral("<<"));
    auto *setas = new QVBoxLayout;
    setas->addStretch();
    for (QPushButton *b : {btnIncluir, btnIncluirTodos, btnExcluir, btnExcluirTodos}) {
        // Without this a focused arrow button would take the Enter key from OK, the default
        // button.
        b->setAutoDefault(false);
        b->setFixedWidth(40);
        setas->addWidget(b);
    }
    setas->addStretch();
    btnExcluir->setEnabled(false);
    btnExcluirTodos->setEnabled(false);
    listas->addWidget(new QLabel(QStringLiteral("Campos da tabela:")), 0, 0);
    listas->addWidget(new QLabel(QStringLiteral("Campos a exportar:")), 0, 2);
    listas->addWidget(lbCampos, 1, 0);
    listas->addLayout(setas, 1, 1);
    listas->addWidget(lbExportar, 1, 2);
    raiz->addLayout(listas, 1);

    auto *nome = new QGridLayout;
    lblNome = new QLabel(QStringLiteral("Nome do Arquivo:"));
    edNome = new QLineEdit;
    lblNome->setBuddy(edNome);
    lblDica = new QLabel(QStringLiteral("não colocar a extensão do arquivo"));
    btnBusca = new QToolButton;
    btnBusca->setText(QStringLiteral("..."));
    btnBusca->setToolTip(QStringLiteral("BUSCA ARQUIVO"));
    chkNovaPasta = new QCheckBox(QStringLiteral("Nova pasta"));
    chkNovaPasta->setChecked(true);
    lblSeparador = new QLabel(QStringLiteral("Separador de colunas:"));
    edSeparador = new QLineEdit(QStringLiteral(";"));
    edSeparador->setFixedWidth(40);
    lblSeparador->setBuddy(edSeparador);
    nome->addWidget(lblNome, 0, 0);
    nome->addWidget(lblDica, 0, 1, Qt::AlignRight);
    nome->addWidget(edNome, 1, 0, 1, 2);
    nome->addWidget(btnBusca, 1, 2);
    auto *linha = new QHBoxLayout;
    linha->addWidget(chkNovaPasta);
    linha->addStretch();
    linha->addWidget(lblSeparador);
    linha->addWidget(edSeparador);
    nome->addLayout(linha, 2, 0, 1, 3);
    nome->setColumnStretch(0, 1);
    raiz->addLayout(nome);

    lblNota = new QLabel;
    lblNota->setWordWrap(true);
    lblNota->setAutoFillBackground(true);
    lblNota->setStyleSheet(QStringLiteral("QLabel { background: #ffff99; color: black; padding: 4px; }"));
    raiz->addWidget(lblNota);

    auto *botoes = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("&OK"));
    btnOK->setDefault(true);
    // Stays off until atualizaBotoes() finds at least one field to export.
    btnOK->setEnabled(false);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    btnCancelar->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(btnOK);
    botoes->addWidget(btnCancelar);
    raiz->addLayout(botoes);

    progresso = new QProgressBar;
    progresso->setTextVisible(false);
    progresso->setValue(0);
    raiz->addWidget(progresso);

    for (QRadioButton *rb : {rbExcel, rbTexto, rbWord})
        conecta(rb, &QRadioButton::toggled, this, [this](bool ligado) {
            // Changing the choice toggles two buttons, one off and one on; acting on the one
            // turned on applies the new target once.
            if (ligado)
                aplicaDestino();
        });
    conecta(btnIncluir, &QPushButton::clicked, this, [this](auto &&...) { move(lbCampos, lbExportar); });
    conecta(btnExcluir, &QPushButton::clicked, this, [this](auto &&...) { move(lbExportar, lbCampos); });
    conecta(btnIncluirTodos, &QPushButton::clicked, this, [this](auto &&...) { moveTodos(lbCampos, lbExportar, false); });
    // Taking everything back goes from the last item up, unlike the button that sends everything
    // over.
    conecta(btnExcluirTodos, &QPushButton::clicked, this, [this](auto &&...) { moveTodos(lbExportar, lbCampos, true); });
    conecta(btnBusca, &QToolButton::clicked, this, [this](auto &&...) { BtnBuscaClick(); });
    conecta(btnOK, &QPushButton::clicked, this, [this](auto &&...) { BtnOKClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    aplicaDestino();
    resize(560, 520);
}

TfExport::~TfExport() = default;

TfExport &TfExport::instancia()
{
    if (!g_export)
        g_export = new TfExport(nullptr);
    return *g_export;
}

TfExport *TfExport::criaCompartilhado(QWidget *pai)
{
    // Destroys the dialog in use, if any, so references got earlier from instancia() are no longer
    // valid. From here on instancia() returns the new one until its parent destroys it.
    delete g_export.data();
    g_export = new TfExport(pai);
    return g_export;
}

int TfExport::exporta(DataSet &dados, QWidget *pai, const QString &titulo)
{
    TfExport &d = instancia();
    // A data set here is what tells the rest of the dialog which kind of source it has. It is not
    // copied, so it must live until the call returns.
    d.Dados = &dados;
    d.m_nome = dados.objectName();
    return roda(d, pai, titulo);
}

int TfExport::exporta(const QList<Field> &campos, FonteDeLinhas linhas, QWidget *pai, const QString &titulo,
                      const QString &nome)
{
    TfExport &d = instancia();
    // The null data set selects the row source. `linhas` is a function and is called only on OK,
    // so cancelling the dialog reads no rows.
    d.Dados = nullptr;
    d.m_campos = campos;
    d.m_linhas = std::move(linhas);
    d.m_nome = nome;
    return roda(d, pai, titulo);
}

int TfExport::roda(TfExport &d, QWidget *pai, const QString &titulo)
{
    if (pai && d.parentWidget() == nullptr)
        d.setWindowModality(Qt::ApplicationModal);
    d.m_titulo = titulo;
    // Without a title of its own the list takes that of the window it is in. The title serves both
    // for the proposed file name and for the heading of the Word table.
    if (d.m_titulo.isEmpty() && pai)
        d.m_titulo = pai->window()->windowTitle();
    d.m_titulo = d.m_titulo.simplified();
    // Clears the source on the way out, also when an exception passes. The dialog outlives the
    // call and would otherwise keep a pointer to a data set that may be gone.
    struct Esquece
    {
        TfExport &d;
        ~Esquece()
        {
            d.Dados = nullptr;
            d.m_campos.clear();
            d.m_linhas = nullptr;
        }
    } esquece{d};
    // Comes after the source and the title are set, because the field list and the proposed name
    // are made from them.
    d.ativacao();
    return Janelas::instancia().executa(&d);
}

QList<Field> TfExport::campos() const
{
    // A copy, so the titles filled in below do not reach the data set. The order is left alone:
    // positions in this list have to match the source's own fields.
    QList<Field> r = Dados ? Dados->fields() : m_campos;
    for (Field &f : r)
        f.title = tituloDoCampo(f);
    return r;
}

QString TfExport::nomeProposto(const QString &titulo, const QString &nomeDados)
{
    // Tries the title, then the data's name, then "Dados"; a title made only of forbidden
    // characters counts as empty. The title "Lista: A/B" proposes "Lista A B" in the export
    // folder, with no extension.
    QString componente = nomeDeArquivo(titulo);
    if (componente.isEmpty())
        componente = !nomeDados.isEmpty() ? nomeDeArquivo(nomeDados) : QString();
    if (componente.isEmpty())
        componente = QStringLiteral("Dados");
    return QDir(pastaExportacao()).filePath(componente);
}

QString TfExport::pastaExportacao()
{
    // The configured folder wins and is not checked for existence here. The documents folder is
    // used only if it exists, and the home folder is the last resort.
    const QString configurada = Settings::value(chave::EXPORT_FOLDER).trimmed();
    if (!configurada.isEmpty())
        return QDir::cleanPath(configurada);
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documentos.isEmpty() && QFileInfo(documentos).isDir())
        return documentos;
    return QDir::homePath();
}

QString TfExport::nomeDeArquivo(const QString &titulo)
{
    QString nome = titulo;
    for (QChar &c : nome) {
        if (c.category() == QChar::Other_Control || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char(' ');
    }
    nome = nome.simplified();
    // A leading dot would hide the file.
    while (nome.startsWith(QLatin1Char('.')))
        nome.remove(0, 1);
    return nome.trimmed();
}

bool TfExport::podeAbrirArquivos()
{
    // These two Qt platforms draw on no real desktop, so there is nowhere to open the finished
    // file.
    const QString p = QGuiApplication::platformName();
    return p != QLatin1String("offscreen") && p != QLatin1String("minimal");
}

Target TfExport::destino() const
{
    if (rbExcel->isChecked())
        return Target::Xlsx;
    if (rbWord->isChecked())
        return Target::Docx;
    // CSV is also the answer when no button is checked.
    return Target::Csv;
}

void TfExport::aplicaDestino()
{
    // The same widgets change meaning with the target. The name box is labelled as a title for
    // Word, and the check box, a new folder for Excel, there stands for a new document: unticked,
    // it asks for the table to be added to the last one. The separator matters to CSV alone.
    switch (destino()) {
    case Target::Xlsx:
        lblNome->setText(QStringLiteral("Nome do Arquivo:"));
        chkNovaPasta->setText(QStringLiteral("Nova pasta"));
        chkNovaPasta->setVisible(true);
        btnBusca->setVisible(true);
        lblSeparador->setVisible(false);
        edSeparador->setVisible(false);
        lblNota->setText(QStringLiteral("Microsoft Excel (Somente para computadores que possuem o Excel instalado)"));
        break;
    case Target::Csv:
        lblNome->setText(QStringLiteral("Nome do Arquivo:"));
        chkNovaPasta->setVisible(false);
        btnBusca->setVisible(true);
        lblSeparador->setVisible(true);
        edSeparador->setVisible(true);
        lblNota->setText(QStringLiteral("Texto CSV (Pode ser aberto com brOffice.org Calc, bloco de notas, etc.)"));
        break;
    case Target::Docx:
        lblNome->setText(QStringLiteral("Titulo:"));
        chkNovaPasta->setText(QStringLiteral("Novo Documento"));
        chkNovaPasta->setVisible(true);
        btnBusca->setVisible(false);
        lblSeparador->setVisible(false);
        edSeparador->setVisible(false);
        lblNota->setText(QStringLiteral("Microsoft Word (Somente para computadores que possuem o Word instalado)"));
        break;
    }
}

void TfExport::ativacao()
{
    // 1
    aplicaDestino();
    // 2
    lbCampos->clear();
    // The lists are emptied, but the target, the separator and the check box are not touched, so
    // they keep the user's last choice from one export to the next.
    lbExportar->clear();
    // 3
    // Every list proposes a file of its own in the export folder, named by its title
    // (the data set's name only when there is none): a name left from another list's
    // export would have this one written over that list's file.
    edNome->setText(nomeProposto(m_titulo, m_nome));
    // 4
    {
        const QList<Field> campos = this->campos();
        for (int i = 0; i < campos.size(); ++i) {
            auto *item = new QListWidgetItem(campos.at(i).title.isEmpty() ? campos.at(i).name : campos.at(i).title);
            // The position goes with the item through every move between the lists. BtnOKClick()
            // relies on it, not on the text, so two fields with the same title stay distinct.
            item->setData(Qt::UserRole, i);
            lbCampos->addItem(item);
        }
    }
    // 5
    progresso->setValue(0);
    // Needs the lists already filled, since the buttons follow their counts.
    atualizaBotoes();
}

void TfExport::atualizaBotoes()
{
    // The arrows depend on there being items, not on a selection; move() with nothing selected
    // moves nothing.
    const bool origem = lbCampos->count() > 0;
    const bool escolhidos = lbExportar->count() > 0;
    btnIncluir->setEnabled(origem);
    btnIncluirTodos->setEnabled(origem);
    btnExcluir->setEnabled(escolhidos);
    btnExcluirTodos->setEnabled(escolhidos);
    btnOK->setEnabled(escolhidos);
}

void TfExport::move(QListWidget *de, QListWidget *para)
{
    int primeiro = -1;
    // Goes from the bottom up so that taking a row does not shift those still to be visited. The
    // moved items are therefore appended in reverse: with rows 1 and 3 selected, 3 arrives before
    // 1.
    for (int i = de->count() - 1; i >= 0; --i) {
        if (!de->item(i)->isSelected())
            continue;
        // Ends as the topmost row taken, the last one visited.
        primeiro = i;
        // takeItem() gives up ownership of the item and addItem() passes it to the other list, so
        // nothing is copied or freed.
        para->addItem(de->takeItem(i));
    }
    para->clearSelection();
    de->setFocus();
    if (primeiro >= 0 && de->count() > 0) {
        de->clearSelection();
        // Selects the row that moved up into the gap, so the button can be pressed again and
        // again. Taking row 1 of 5 selects the new row 1; taking the last, row 4, leaves 4 rows
        // and selects row 3.
        const int alvo = std::min(primeiro, de->count() - 1);
        de->setCurrentRow(alvo);
        de->item(alvo)->setSelected(true);
    }
    atualizaBotoes();
}

void TfExport::moveTodos(QListWidget *de, QListWidget *para, bool invertido)
{
    // Inverted, A, B, C are appended as C, B, A; otherwise they keep their order.
    if (invertido) {
        while (de->count() > 0)
            para->addItem(de->takeItem(de->count() - 1));
    } else {
        while (de->count() > 0)
            para->addItem(de->takeItem(0));
    }
    atualizaBotoes();
}

QStringList TfExport::camposExportar() const
{
    QStringList r;
    // The titles in the order in which the columns will be written.
    for (int i = 0; i < lbExportar->count(); ++i)
        r << lbExportar->item(i)->text();
    return r;
}

void TfExport::BtnBuscaClick()
{
    // Opens where the proposed file would go.
    QString pasta = QFileInfo(edNome->text()).absolutePath();
    // The dialog needs a folder that exists, so an empty name or one in a missing folder falls
    // back to the export folder.
    if (edNome->text().trimmed().isEmpty() || !QFileInfo(pasta).isDir())
        pasta = pastaExportacao();
    const QString escolhido = Dialogos::instancia().salvarArquivo(
        QString(), pasta, QStringLiteral("CSV (*.CSV *.csv)"), this);
    QString nome = escolhido;
    const QFileInfo fi(escolhido);
    // The name box holds names without extension. For "dados.csv" the suffix has 3 characters, and
    // with the dot 4 are cut, leaving "dados"; "a.b.csv" loses only the last part and becomes
    // "a.b".
    if (!escolhido.isEmpty() && !fi.suffix().isEmpty())
        nome.chop(fi.suffix().size() + 1);
    edNome->setText(nome);
}

void TfExport::BtnOKClick()
{
    // Needs a source of either kind and at least one chosen field; otherwise the dialog stays as
    // it is.
    if ((!Dados && !m_linhas) || lbExportar->count() == 0)
        return;
    QList<int> posicoes;
    // The order of the right-hand list becomes the order of the columns in the file.
    for (int i = 0; i < lbExportar->count(); ++i)
        posicoes << lbExportar->item(i)->data(Qt::UserRole).toInt();
    const Target alvo = destino();
    exporting::ExportOptions opcoes;
    opcoes.path = edNome->text();
    opcoes.separator = edSeparador->text();
    // The Word table is headed by the list's title, not by a path.
    opcoes.title = m_titulo.isEmpty() ? QFileInfo(edNome->text()).fileName() : m_titulo;
    opcoes.appendToLast = alvo == Target::Docx && !chkNovaPasta->isChecked();
    // A file already there is replaced only when the user says so (a table added to
    // the document of the last export is no replacement).
    const QString destinoFinal = exporting::destinationPath(alvo, opcoes);
    // Asking to add is not enough: the destination must really be the last document written. If it
    // is another file that already exists, the question below is still put.
    const bool acrescenta = opcoes.appendToLast && destinoFinal == exporting::DocxWriter::lastDocument();
    if (!acrescenta && QFileInfo::exists(destinoFinal)) {
        const auto r = Dialogos::instancia().pergunta(
            QStringLiteral("O arquivo %1 já existe.\nDeseja substituí-lo?").arg(QDir::toNativeSeparators(destinoFinal)),
            QMessageBox::Yes | QMessageBox::No, QStringLiteral("Exportação de dados"), QMessageBox::No);
        if (r != QMessageBox::Yes) {
            // A refusal keeps the dialog open with the name selected, ready to be typed over;
            // nothing has been written yet.
            edNome->setFocus();
            edNome->selectAll();
            return;
        }
    }
    // Noted before the export so that the current row can be put back afterwards; -1 when the
    // source is not a data set.
    const int linhaAtual = Dados ? Dados->recNo() : -1;
    progresso->setValue(0);
    try {
        if (Dados) {
            // At least 1, because a QProgressBar whose range is 0 to 0 shows the busy animation,
            // which is what the other branch wants.
            progresso->setMaximum(std::max(1, Dados->recordCount()));
            m_arquivo = exportaDataSet(*Dados, posicoes, alvo, opcoes, [this](int n) { progresso->setValue(n); });
        } else {
            // How many rows come is not known before the last one.
            progresso->setMaximum(0);
            // The rows are first asked for here. The source belongs to this block and is released
            // once the file is written.
            const std::unique_ptr<report::RowSource> linhas = m_linhas();
            m_arquivo = exportaLinhas(m_campos, posicoes, *linhas, alvo, opcoes);
            // A real range again, which stops the busy animation.
            progresso->setMaximum(1);
        }
    } catch (const exporting::ExportError &e) {
        progresso->setValue(0);
        // No path is kept from a failed export. The error is shown and the dialog ends as
        // rejected, so the user starts over from the list.
        m_arquivo.clear();
        Dialogos::instancia().erroPadrao(e.message());
        done(QDialog::Rejected);
        return;
    }
    // The workbook export leaves the data set where it was; the others on the last row.
    if (alvo == Target::Xlsx) {
        // Puts the current row back where it was before the export, if there was one.
        if (Dados && linhaAtual >= 0)
            Dados->moveTo(linhaAtual);
        progresso->setValue(0);
    } else if (Dados && !Dados->isEmpty()) {
        Dados->last();
    } else if (!Dados) {
        progresso->setValue(1);
    }
    // Every target ends with the same confirmation.
    Dialogos::instancia().informacao(QStringLiteral("O ARQUIVO: ") + m_arquivo +
                                     QStringLiteral(" FOI CRIADO COM SUCESSO."));
    // Hands the file to the program the desktop associates with its type; skipped where there is
    // no desktop.
    if (podeAbrirArquivos())
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_arquivo));
    done(QDialog::Accepted);
}

} // namespace rh
