/*
 * Keeps the register of pension beneficiaries: a window built on TMasterCad that edits
 * RECH_PENSIONISTAS rows, searches them and prints a record sheet. The constructor sets up the
 * base class's Query, opens two lookup lists, lays out the boxes and ties them to columns through
 * the binder. From then on regraTermino follows the situation on screen and opens the
 * end-of-benefit group for an inactive pension. Saving writes the boxes to the row, adjusts the
 * fields that depend on others and then hands over to the base class.
 */
#include "servants/regrasservidor.h"
#include "servants/cadpensionistas.h"

#include "data/relatorios/visualiza.h"
#include "data/tdm.h"
#include "platform/dialogs/dialogos.h"
#include "reports/fichacadastral.h"
#include "servants/layoututil.h"

#include <QAction>
#include <QToolBar>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace rh {

using layout::rot;

namespace {
// The literals hold accented Portuguese in UTF-8, so they are decoded explicitly; a Latin-1
// conversion would garble captions such as "Matrícula".
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

// Both lists borrow the connection of Query, which belongs to the base class and so exists before
// these members are initialised.
TFormCadPensionistas::TFormCadPensionistas(QWidget *parent)
    : TMasterCad(parent), QryInstituidores(Query.conexao()), QryPlanos(Query.conexao())
{
    setObjectName(s("TFormCadPensionistas"));
    setWindowTitle(s("CADASTRO DE PENSIONISTAS"));
    Query.setSql(s("SELECT * FROM RECH_PENSIONISTAS ORDER BY NOME"));
    // Updates go to RECH_PENSIONISTAS by this key, so CODPENSIONISTA has to stay in the SELECT
    // although it is hidden from the user.
    Query.setUpdateTarget(s("RECH_PENSIONISTAS"), {s("CODPENSIONISTA")});
    campo(s("CODPENSIONISTA"), QString(), Flag::Nenhum).visible = false;
    campo(s("NOME"), s("Nome"), Flag::Ambos);
    campo(s("NUMMATRIC"), s("Matrícula"), Flag::Pesquisavel);
    FONTE_PESQUISA = s("RECH_PENSIONISTAS");
    TITULO_PESQUISA = s("TABELA DE PENSIONISTAS");
    // The record sheet: the generic print command, on the toolbar as well.
    setImprimirDisponivel(true);
    actImprimir->setText(s("&Imprimir"));
    actImprimir->setToolTip(s("IMPRIMIR FICHA"));
    actImprimir->setStatusTip(s("IMPRIMIR FICHA"));
    barra()->insertAction(actFechar, actImprimir);

    // The list takes users of category 'S' whose servant row has SITUACAO 'B'; a servant in
    // another situation cannot be chosen as the origin of a pension.
    QryInstituidores.setSql(s("SELECT u.CODUSUARIO, u.NOME, u.NUMMATRIC FROM ZENT_USUARIOS u "
                              "JOIN ZENT_SERVIDORES sv ON sv.CODSERVIDOR = u.CODUSUARIO "
                              "WHERE u.CATEGORIA = 'S' AND sv.SITUACAO = 'B' ORDER BY u.NOME"));
    // A made-up first row, code -1 with a null name, gives the combo a blank choice for "no plan".
    // ORDEM 0 keeps it ahead of the real plans, which get 1. actSalvarExecute turns that -1 into
    // null, so the two places must change together.
    QryPlanos.setSql(s("SELECT CODPLANOSAUDE, NOMEPLANO FROM (SELECT 0 AS ORDEM, -1 AS CODPLANOSAUDE, "
                       "CAST(NULL AS varchar) AS NOMEPLANO UNION ALL SELECT 1, CODPLANOSAUDE, NOMEPLANO "
                       "FROM RECH_PLANOSSAUDE) p ORDER BY ORDEM, NOMEPLANO"));
    QryInstituidores.open();
    QryPlanos.open();

    auto *g = layout::grade(centro());
    edMatricula = rot(g, 0, 0, s("Matrícula"), new QLineEdit());
    edNome = rot(g, 0, 1, s("Nome"), new QLineEdit(), 3);
    cbSexo = rot(g, 1, 0, s("Sexo"), new QComboBox());
    cbEstadoCivil = rot(g, 1, 1, s("Estado Civil"), new QComboBox());
    edFoneRes = rot(g, 1, 2, s("Telefone Residencial"), new QLineEdit());
    edCelular = rot(g, 1, 3, s("Celular"), new QLineEdit());
    edEmail = rot(g, 2, 0, s("Email"), new QLineEdit(), 2);

    QGridLayout *gd = nullptr;
    // grupo hands back the inner grid through the pointer. Boxes in the group count rows and
    // columns from zero in that grid, while the group itself takes one row of the outer grid
    // across four columns.
    auto *gbDoc = layout::grupo(s("Documentos "), &gd);
    edIdentidade = rot(gd, 0, 0, s("Identidade"), new QLineEdit());
    edOrgaoEmissor = rot(gd, 0, 1, s("Orgão Emissor"), new QLineEdit());
    edDtEmissao = rot(gd, 0, 2, s("Data da Emissão"), new QLineEdit());
    edCpf = rot(gd, 0, 3, s("CPF"), new QLineEdit());
    edTitulo = rot(gd, 1, 0, s("Nr.Título Eleitoral"), new QLineEdit());
    edZona = rot(gd, 1, 1, s("Zona Eleitoral"), new QLineEdit());
    edSecao = rot(gd, 1, 2, s("Seção Eleitoral"), new QLineEdit());
    g->addWidget(gbDoc, 6, 0, 1, 4);

    QGridLayout *gn = nullptr;
    auto *gbNasc = layout::grupo(s("Dados de Nascimento "), &gn);
    edCidadeNasc = rot(gn, 0, 0, s("Cidade"), new QLineEdit());
    edDtNasc = rot(gn, 0, 1, s("Dt.Nascimento"), new QLineEdit());
    edEstadoNasc = rot(gn, 0, 2, s("Estado"), new QLineEdit());
    cbNacionalidade = rot(gn, 0, 3, s("Nacionalidade"), new QComboBox());
    g->addWidget(gbNasc, 7, 0, 1, 4);

    QGridLayout *ge = nullptr;
    auto *gbEnd = layout::grupo(s("Endereço"), &ge);
    edEndereco = rot(ge, 0, 0, s("Endereço"), new QLineEdit(), 2);
    edComplemento = rot(ge, 0, 2, s("Complemento"), new QLineEdit(), 2);
    edBairro = rot(ge, 1, 0, s("Bairro"), new QLineEdit());
    edCidade = rot(ge, 1, 1, s("Cidade"), new QLineEdit());
    edEstado = rot(ge, 1, 2, s("Estado"), new QLineEdit());
    edCep = rot(ge, 1, 3, s("CEP"), new QLineEdit());
    g->addWidget(gbEnd, 8, 0, 1, 4);

    cbInstituidor = rot(g, 9, 0, s("Instituidor de Pensão:"), new QComboBox(), 4);
    cbSituacao = rot(g, 10, 0, s("Situação"), new QComboBox());
    edDtInicio = rot(g, 10, 1, s("Data do Benefício:"), new QLineEdit());
    cbGrau = rot(g, 10, 2, s("Grau de parentesco:"), new QComboBox());
    cbTipoPensao = rot(g, 10, 3, s("Tipo de pensão"), new QComboBox());
    QGridLayout *gt = nullptr;
    gbTermino = layout::grupo(s("Término do Benefício:"), &gt);
    edDtFim = rot(gt, 0, 0, s("Data"), new QLineEdit());
    cbMotivo = rot(gt, 0, 1, s("Motivo"), new QComboBox());
    gt->setColumnStretch(1, 1);
    g->addWidget(gbTermino, 22, 0, 1, 3);
    cbPlano = rot(g, 11, 3, s("Plano de Saúde"), new QComboBox());
    g->setColumnStretch(1, 1);
    centro()->setMinimumWidth(720);

    Binder &b = binder();
    using C = Binder::Caixa;
    b.texto(edMatricula, s("NUMMATRIC"));
    b.texto(edNome, s("NOME"), C::Maiusculas);
    b.texto(edFoneRes, s("FONERES"));
    b.texto(edCelular, s("CELULAR"));
    b.texto(edEmail, s("EMAIL"));
    b.fixo(cbSexo, s("SEXO"), {s("F"), s("M")});
    b.codigos(cbEstadoCivil, s("ESTADOCIVIL"), servidor::estadosCivis());
    b.texto(edIdentidade, s("IDENTIDADE"), C::Maiusculas);
    b.texto(edOrgaoEmissor, s("ORGAOEMISSOR"), C::Maiusculas);
    b.data(edDtEmissao, s("DTEMISSAO"));
    b.texto(edCpf, s("CPF"));
    b.texto(edTitulo, s("TITELEITOR"));
    b.texto(edZona, s("ZONAELEITORAL"));
    b.texto(edSecao, s("SECAOELEITORAL"));
    b.texto(edCidadeNasc, s("CIDADENASC"), C::Maiusculas);
    b.data(edDtNasc, s("DTNASC"));
    b.texto(edEstadoNasc, s("ESTADONASC"), C::Maiusculas);
    b.codigos(cbNacionalidade, s("NACIONALIDADE"), servidor::nacionalidades());
    b.texto(edEndereco, s("ENDERECO"), C::Maiusculas);
    b.texto(edComplemento, s("COMPLEMENTO"), C::Maiusculas);
    b.texto(edBairro, s("BAIRRO"), C::Maiusculas);
    b.texto(edCidade, s("CIDADE"), C::Maiusculas);
    b.texto(edEstado, s("ESTADO"), C::Maiusculas);
    b.texto(edCep, s("CEP"));
    b.lookup(cbInstituidor, s("CODUSUARIO"), QryInstituidores, s("CODUSUARIO"), s("NOME"));
    // regraTermino and actSalvarExecute compare with these exact texts, so a change of wording
    // here has to be made there too.
    b.fixo(cbSituacao, s("SITUACAO"), {s("Ativo"), s("Inativo")});
    b.data(edDtInicio, s("DTINIBENEFICIO"));
    b.fixo(cbGrau, s("GRAUPARENTESCO"), {s("Cônjuge"), s("Filho"), s("Irmão")});
    b.fixo(cbTipoPensao, s("TIPOPENSAO"), {s("Vitalícia"), s("Temporária")});
    b.data(edDtFim, s("DTFINBENEFICIO"));
    b.fixo(cbMotivo, s("MOTIVO"),
           {s("Falecimento"), s("Anulação do casamento"), s("Cessação da invalidez"), s("Maioridade"),
            s("Acumulação de pensão"), s("Renúncia")});
    b.lookup(cbPlano, s("CODPLANOSAUDE"), QryPlanos, s("CODPLANOSAUDE"), s("NOMEPLANO"));

    // activated fires when the user picks an entry, not when code changes the combo; the two data
    // set signals below cover a row that is opened or moved to.
    conecta(cbSituacao, &QComboBox::activated, this, [this](int) { regraTermino(); });
    connect(&Query, &DataSet::afterOpen, this, [this] { regraTermino(); });
    connect(&Query, &DataSet::linhaAtualMudou, this, [this] { regraTermino(); });
}

TFormCadPensionistas::~TFormCadPensionistas()
{
    QryInstituidores.close();
    QryPlanos.close();
}

// Goes by the text in the combo, not by the field. A blank situation, or one other than "Inativo",
// leaves the group disabled. Disabling does not clear the date and reason inside; the save does
// that for an active pension.
void TFormCadPensionistas::regraTermino() { gbTermino->setEnabled(cbSituacao->currentText() == QLatin1String("Inativo")); }

void TFormCadPensionistas::actSalvarExecute()
{
    if (Query.editando()) {
        // The boxes go to the row first, since the tests below read the fields and must see what
        // the user has just chosen.
        binder().gravaTodos();
        // An active pension has no end, so a reason and date left over from an earlier "Inativo"
        // are cleared.
        if (Query.asString(s("SITUACAO")) == QLatin1String("Ativo")) {
            Query.setValue(s("MOTIVO"), QVariant());
            Query.setValue(s("DTFINBENEFICIO"), QVariant());
        }
        // "No plan" shows up as a blank text or as code -1; both are stored as null, so the code
        // of the made-up row is not saved as if it were a plan.
        if (cbPlano->currentText().trimmed().isEmpty() || Query.value(s("CODPLANOSAUDE")).toInt() == -1)
            Query.setValue(s("CODPLANOSAUDE"), QVariant());
    }
    TMasterCad::actSalvarExecute();
}

void TFormCadPensionistas::actImprimirExecute()
{
    // The sheet is read by key from the database, so an edit has to be saved or cancelled before
    // it can be printed.
    if (!Query.isOpen() || Query.isEmpty() || Query.editando())
        return;
    // An empty optional means no row was found for this key, for instance because it was deleted
    // elsewhere after being loaded.
    const std::optional<QVariantMap> linha = linhaFichaPensionista(Query.conexao(), Query.value(s("CODPENSIONISTA")));
    if (!linha) {
        Dialogos::instancia().aviso(s("PENSIONISTA NÃO ENCONTRADO"));
        return;
    }
    visualizaRelatorio(renderizaFichaPensionista(*linha), s("FICHA CADASTRAL"), this);
}

void TFormCadPensionistas::actLocalizarExecute()
{
    regraTermino();
    TMasterCad::actLocalizarExecute();
}

} // namespace rh
