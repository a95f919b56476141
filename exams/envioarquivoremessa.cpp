/*
 * Lets the user pick a batch, see its rows and generate its numbered files in a chosen folder.
 * Choosing a year reopens the batch list, and moving in that list reopens the rows shown in the
 * grid. The file name is computed from the batch counter and not typed: the user supplies the
 * folder, and the name is computed again and compared before anything is generated. ArquivoRemessa
 * does the checking and the generating, and its errors are turned into dialogs here.
 */
#include "exams/envioarquivoremessa.h"

#include "data/dberro.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "exams/arquivoremessa.h"
#include "exams/listas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/settings/settings.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace rh {

namespace {
// Literals in this file hold accented Portuguese text in UTF-8, so they are decoded explicitly.
QString S(const char *t) { return QString::fromUtf8(t); }
} // namespace

// Builds the window and wires it without opening either query. The batch list is read when a year
// is chosen or the batch drop-down is entered.
TFormEnvioArquivoRemessa::TFormEnvioArquivoRemessa(QWidget *parent)
    : QDialog(parent), QryRemessas(TDM::instancia().conexao()), QryLinhas(TDM::instancia().conexao())
{
    setObjectName(S("TFormEnvioArquivoRemessa"));
    setWindowTitle(S("Cria Arquivo para Envio da Remessa"));
    // A null ANO switches the year filter off and lists every batch. SYSDATE brings the server's
    // clock along with each row, so the file name does not depend on the workstation's date.
    // CODREMESSA settles the order of batches with equal descriptions.
    QryRemessas.setSql(S("SELECT r.*, concat(r.DESCRICAO, '-', r.ANOREMESSA) AS DESCRICAO_ANO, "
                         "LOCALTIMESTAMP(0) AS SYSDATE FROM RECH_REMESSAS r "
                         "WHERE (CAST(:ANO AS varchar) IS NULL OR r.ANOREMESSA = CAST(:ANO AS varchar)) "
                         "ORDER BY r.DESCRICAO, r.CODREMESSA"));
    QryLinhas.setSql(ArquivoRemessa::sqlLinhas());

    auto *v = new QVBoxLayout(this);
    auto *g1 = new QGroupBox(S("1º) INFORME A REMESSA"), this);
    auto *l1 = new QGridLayout(g1);
    cbAno = new QComboBox(g1);
    preencheAnos(cbAno);
    cbRemessa = new QComboBox(g1);
    cbRemessa->setMinimumWidth(420);
    l1->addWidget(new QLabel(S("Ano da Remessa"), g1), 0, 0);
    l1->addWidget(new QLabel(S("Descrição da Remessa:"), g1), 0, 1);
    l1->addWidget(cbAno, 1, 0);
    l1->addWidget(cbRemessa, 1, 1);
    l1->setColumnStretch(1, 1);
    v->addWidget(g1);

    grpArquivo = new QGroupBox(S("2º) INFORME A PASTA E O NOME DO ARQUIVO PARA ENVIO:"), this);
    auto *l2 = new QHBoxLayout(grpArquivo);
    edNome = new QLineEdit(grpArquivo);
    btnBusca = new QPushButton(S("..."), grpArquivo);
    btnBusca->setToolTip(S("BUSCA ARQUIVO"));
    btnBusca->setFixedWidth(32);
    l2->addWidget(new QLabel(S("Nome:"), grpArquivo));
    l2->addWidget(edNome, 1);
    l2->addWidget(btnBusca);
    v->addWidget(grpArquivo);

    auto *g3 = new QGroupBox(S("LISTA DE SERVIDORES DA REMESSA"), this);
    auto *l3 = new QVBoxLayout(g3);
    // A batch may hold 100,000 rows: the grid reads them a page at a time.
    grdServidores = new QTableView(g3);
    grdServidores->setModel(&QryLinhas);
    grdServidores->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdServidores->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdServidores->setSelectionMode(QAbstractItemView::SingleSelection);
    grdServidores->verticalHeader()->setDefaultSectionSize(20);
    grdServidores->verticalHeader()->setMinimumWidth(14);
    grdServidores->horizontalHeader()->setStretchLastSection(true);
    QryLinhas.setColunas({{S("NUMMATRIC"), S("Matrícula")},
                               {S("NOME"), S("Nome")},
                               {S("CIDADE_UNIDADE"), S("Cidade Unidade")},
                               {S("CPF"), S("CPF")},
                               {S("CODUSUARIO"), S("Código Servidor")},
                               {S("SEXO"), S("Sexo")},
                               {S("DTNASC"), S("Dt.Nasc.")},
                               {S("ESTADO_CIVIL"), S("Estado Civil")},
                               {S("PAIS"), S("País")},
                               {S("ESTADONASC"), S("UF Nasc.")},
                               {S("DTADMISSAO"), S("Dt.Admissão")},
                               {S("CODPROCEDIMENTO"), S("Procedimento")},
                               {S("DESCRCARGO"), S("Cargo")}});
    grdServidores->setMinimumSize(760, 260);
    l3->addWidget(grdServidores);
    v->addWidget(g3, 1);

    auto *botoes = new QHBoxLayout;
    btnGerar = new QPushButton(S("&Gerar Arquivo"), this);
    btnFechar = new QPushButton(S("&Fechar"), this);
    // Push buttons in a QDialog are auto-default; without this, Enter in the name field could
    // start the generation or close the window.
    btnGerar->setAutoDefault(false);
    btnFechar->setAutoDefault(false);
    botoes->addStretch(1);
    botoes->addWidget(btnGerar);
    botoes->addWidget(btnFechar);
    v->addLayout(botoes);

    ligaLista(cbRemessa, QryRemessas, S("DESCRICAO_ANO"));
    // The rows follow the current batch through this signal, so whatever moves the batch list also
    // refreshes the grid.
    conecta(&QryRemessas, &DataSet::afterScroll, this, [this] { abreLinhas(); });
    // The activated signal comes from a user's choice only, so filling the year list in code does
    // not trigger a query.
    conecta(cbAno, &QComboBox::activated, this, [this](int) { cbAnoClick(); });
    conecta(btnBusca, &QPushButton::clicked, this, [this](bool) { BtnBuscaClick(); });
    conecta(btnGerar, &QPushButton::clicked, this, [this](bool) { BtnGerarClick(); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    cbRemessa->installEventFilter(this);
}

TFormEnvioArquivoRemessa::~TFormEnvioArquivoRemessa()
{
    // The grid asks its list for titles while it hides: before the lists go.
    hide();
    // As a child widget the grid would otherwise live until the base class destructor, after the
    // datasets, which are members, are already gone. Deleting it here also detaches it from its
    // parent, so it is not deleted twice.
    delete grdServidores;
    QryLinhas.close();
    QryRemessas.close();
}

void TFormEnvioArquivoRemessa::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A window can be shown several times; the session's restriction is applied on the first
    // showing only.
    if (m_mostrado)
        return;
    m_mostrado = true;
    if (sessao().consulta()) {
        // "&Fechar" stays: closing is not writing.
        grpArquivo->setEnabled(false);
        btnGerar->setEnabled(false);
    }
}

bool TFormEnvioArquivoRemessa::eventFilter(QObject *o, QEvent *e)
{
    // Entering the batch drop-down while the list is closed reads it.
    if (o == cbRemessa && (e->type() == QEvent::FocusIn || e->type() == QEvent::MouseButtonPress) &&
        !QryRemessas.isOpen())
        protege([this] { cbAnoClick(); });
    // The event still goes on to the combo box. As the filter runs first, a mouse press finds the
    // list already loaded when the drop-down opens.
    return QDialog::eventFilter(o, e);
}

void TFormEnvioArquivoRemessa::cbAnoClick()
{
    QryRemessas.close();
    const QString ano = anoEscolhido(cbAno);
    // No chosen year is passed as a null of string type, which the query reads as every year.
    QryRemessas.setParam(S("ANO"), ano.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(ano));
    QryRemessas.open();
    if (!QryRemessas.isEmpty())
        QryRemessas.first();
    // Covers the case where no scroll has opened the rows yet, so that the grid does not stay on a
    // closed dataset.
    if (!QryLinhas.isOpen())
        abreLinhas();
}

void TFormEnvioArquivoRemessa::abreLinhas()
{
    // The parameter belongs to the next opening, so the rows are closed before it changes. Without
    // a current batch the query still opens, with code 0.
    QryLinhas.close();
    QryLinhas.setParam(S("CODREMESSA"), QryRemessas.isOpen() && !QryRemessas.isEmpty()
                                            ? QryRemessas.value(S("CODREMESSA"))
                                            : QVariant(0));
    QryLinhas.open();
}

// Returns the name the next file must have, or an empty string once the user has been told why
// there is none, so callers simply return. It also stores the counter in m_lido, which
// BtnGerarClick later passes on. With a counter of 6 the name is asked for number 7. Only
// ErroRemessa is caught here; a database error passes to the caller.
QString TFormEnvioArquivoRemessa::calculaNome()
{
    if (!QryRemessas.isOpen() || QryRemessas.isEmpty()) {
        Dialogos::instancia().aviso(S("Informe a remessa!"));
        return {};
    }
    ArquivoRemessa arquivo(TDM::instancia().conexao(), ConfiguracaoGeap::daConfiguracao());
    try {
        m_lido = arquivo.contador(QryRemessas.value(S("CODREMESSA")).toInt());
    } catch (const ErroRemessa &e) {
        Dialogos::instancia().aviso(e.texto());
        return {};
    }
    return arquivo.nomeArquivo(QryRemessas.value(S("SYSDATE")).toDate(), m_lido + 1);
}

bool TFormEnvioArquivoRemessa::nomeConfere(const QString &nome)
{
    // The name must end "Nome:", since the folder is what precedes it.
    if (!edNome->text().endsWith(nome)) {
        Dialogos::instancia().aviso(S("Você não pode mudar o nome do arquivo para remessa!"));
        return false;
    }
    return true;
}

void TFormEnvioArquivoRemessa::BtnBuscaClick()
{
    const QString nome = calculaNome();
    if (nome.isEmpty())
        return;
    const QString inicio = Settings::value(PASTA_INICIAL, QDir::homePath());
    const QString escolhido =
        Dialogos::instancia().salvarArquivo(S("Salvar arquivo da remessa"), QDir(inicio).filePath(nome),
                                            S("TXT (*.TXT)"), this);
    // A cancelled dialog leaves the bare name: no folder.
    edNome->setText(escolhido.isEmpty() ? nome : QDir::toNativeSeparators(escolhido));
    // Only warns at this point: the result is not used, because the same comparison is made again
    // before generating.
    nomeConfere(nome);
}

void TFormEnvioArquivoRemessa::BtnGerarClick()
{
    // The counter is read again on each click. If the field holds number 7 but the counter has
    // meanwhile reached 7, the expected name carries 8 and nomeConfere() refuses the old one.
    const QString nome = calculaNome();
    if (nome.isEmpty())
        return;
    if (edNome->text().trimmed().isEmpty()) {
        Dialogos::instancia().aviso(S("Informe a pasta e o nome do arquivo para envio!"));
        return;
    }
    if (!nomeConfere(nome))
        return;
    // nomeConfere() has proved that the text ends with the name, so cutting its length leaves
    // exactly the folder: "/envio/N.TXT" with the name "N.TXT" leaves "/envio/". A bare name
    // leaves an empty folder, which is refused below.
    const QString pasta = edNome->text().chopped(nome.size());
    // The folder is what precedes the name up to a folder separator, written in full:
    // "x/abcGEAPEP..." or a bare relative folder would write somewhere else.
    if (!(pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QLatin1Char('\\'))) ||
        QDir::isRelativePath(QDir::fromNativeSeparators(pasta))) {
        Dialogos::instancia().mensagem(TipoMensagem::Informacao, QString(), S("A pasta informada não existe"),
                                       QMessageBox::Ok);
        return;
    }
    const int codRemessa = QryRemessas.value(S("CODREMESSA")).toInt();
    // This is the date read with the batch list, the same one calculaNome() used, so the check,
    // the files and the next name agree on the month.
    const QDate data = QryRemessas.value(S("SYSDATE")).toDate();
    ArquivoRemessa arquivo(TDM::instancia().conexao(), ConfiguracaoGeap::daConfiguracao());
    try {
        QStringList sem;
        // Runs before gera() so that a refusal, thrown as ErroRemessa, or any answer other than
        // Yes ends the click before generation starts.
        arquivo.verifica(codRemessa, pasta, &sem);
        if (!sem.isEmpty() &&
            Dialogos::instancia().pergunta(
                S("Os servidores abaixo estão na remessa sem nenhum procedimento e não entrarão no arquivo:\n\n") +
                    sem.join(u'\n') + S("\n\nDeseja gerar o arquivo assim mesmo?"),
                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        // m_lido was read by calculaNome() during this same click, so it is the counter behind the
        // name just compared.
        const ArquivoRemessa::Resultado r = arquivo.gera(codRemessa, m_lido, data, pasta);
        // A further run in this window gets the next number.
        edNome->setText(pasta + arquivo.nomeArquivo(data, r.ultimoNumero + 1));
        Dialogos::instancia().informacao(S("gerado ok. Foi(Foram) gerado(s) %1 arquivo(s)").arg(r.arquivos.size()));
    } catch (const ErroRemessa &e) {
        // The kind of error only selects the dialog: warning, information or failure. Errors from
        // both verifica() and gera() arrive here.
        switch (e.tipo()) {
        case ErroRemessa::Tipo::Aviso:
            Dialogos::instancia().aviso(e.texto());
            break;
        case ErroRemessa::Tipo::Mensagem:
            Dialogos::instancia().mensagem(TipoMensagem::Informacao, QString(), e.texto(), QMessageBox::Ok);
            break;
        case ErroRemessa::Tipo::Falha:
            Dialogos::instancia().erro(S("Não foi possível salvar!\nErro:") + e.texto());
            break;
        }
    } catch (const DbError &e) {
        // Database errors raised while checking or generating are reported in the same words as a
        // Falha.
        Dialogos::instancia().erro(S("Não foi possível salvar!\nErro:") + e.texto());
    }
}

} // namespace rh
