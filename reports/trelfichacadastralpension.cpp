/*
 * A dialog that previews pensioners' record sheets by number, by name range, or blank. One
 * statement serves all three: the handlers choose which of its parameters hold values and which
 * are null, and imprime runs it and renders the layout from the rows. The dataset is local to each
 * call, so no query state is shared between prints or with other windows.
 */
#include "reports/trelfichacadastralpension.h"

#include "data/dataset.h"
#include "data/relatorios/moldura.h"
#include "data/relatorios/visualiza.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/relatorio/montasqlrelatorio.h"
#include "platform/dialogs/dialogos.h"
#include "platform/report/format.h"
#include "platform/settings/settings.h"
#include "reports/faixanomes.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace rh {

using report::Element;
using report::Font;

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

} // namespace

TFormRelFichaCadastralPension::TFormRelFichaCadastralPension(QWidget *parent) : QDialog(parent)
{
    setObjectName(s("TFormRelFichaCadastralPension"));
    setWindowTitle(s("IMPRIME A FICHA CADASTRAL DO PENSIONISTA"));
    auto *raiz = new QVBoxLayout(this);

    rgTipoImpressao = new QGroupBox(s("TIPO DE IMPRESSÃO"));
    auto *lt = new QHBoxLayout(rgTipoImpressao);
    rbMatricula = new QRadioButton(s("Por Matrícula (INDIVIDUAL)"));
    rbNome = new QRadioButton(s("Por Nome  (GERAL)"));
    rbMatricula->setChecked(true);
    lt->addWidget(rbMatricula);
    lt->addWidget(rbNome);
    raiz->addWidget(rgTipoImpressao);

    gbMatricula = new QGroupBox(s("NÚMERO DA MATRÍCULA DO PENSIONISTA"));
    auto *lm = new QHBoxLayout(gbMatricula);
    edMatricula = new QLineEdit;
    edMatricula->setObjectName(s("edMatricula"));
    // The pattern accepts an empty field, so Enter still fires there, and it sets no length limit,
    // so a number can still overflow when it is converted.
    edMatricula->setValidator(new QRegularExpressionValidator(QRegularExpression(s("[0-9]*")), edMatricula));
    lm->addWidget(edMatricula);
    raiz->addWidget(gbMatricula);

    gbNome = new QGroupBox(s("NOME DO PENSIONISTA"));
    auto *ln = new QFormLayout(gbNome);
    edNomeInicial = new QLineEdit;
    edNomeFinal = new QLineEdit;
    ln->addRow(s("Nome Inicial"), edNomeInicial);
    ln->addRow(s("Nome Final"), edNomeFinal);
    raiz->addWidget(gbNome);
    // The initial check above comes before the toggled connection, so nothing else hides this box
    // when the window opens.
    gbNome->hide();

    auto *botoes = new QHBoxLayout;
    btnImprimir = new QPushButton(s("&Imprimir"));
    btnFechar = new QPushButton(s("&Fechar"));
    btnFichaBranco = new QPushButton(s("Ficha em &Branco"));
    for (QPushButton *b : {btnImprimir, btnFechar, btnFichaBranco}) {
        // Keeps Enter in the number field from clicking a button as well as firing returnPressed,
        // which would start a second action.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);

    conecta(rbMatricula, &QRadioButton::toggled, this, [this](bool) { TipoImpressaoClick(); });
    conecta(btnImprimir, &QPushButton::clicked, this, [this](bool) { BtnImprimirClick(); });
    conecta(btnFichaBranco, &QPushButton::clicked, this, [this](bool) { BtnFichaBrancoClick(); });
    conecta(edMatricula, &QLineEdit::returnPressed, this, [this] { BtnImprimirClick(); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    // The number is what the user types first.
    edMatricula->setFocus();
}

void TFormRelFichaCadastralPension::TipoImpressaoClick()
{
    const bool matricula = rbMatricula->isChecked();
    gbMatricula->setVisible(matricula);
    gbNome->setVisible(!matricula);
    (matricula ? edMatricula : edNomeInicial)->setFocus();
}

// Number and name range are alternatives joined by OR: a comparison with null is never true, so
// the search with null parameters drops out and the other one decides. With 1234 and two null
// names, only NUMMATRIC = 1234 can select a row.
void TFormRelFichaCadastralPension::imprime(const QVariant &nummatric, const QVariant &nomeInicial,
                                            const QVariant &nomeFinal, bool avisaVazio)
{
    DataSet q(TDM::instancia().conexao());
    // A pensioner belongs to the campus of the pension's instituter; only "A" sees
    // the sheets of every campus, as in every report.
    const bool restrito = !sessao().administrador();
    // The parentheses around the OR matter: AND binds tighter, so without them the campus
    // condition would apply to the number only and a name range would escape it. The casts give
    // null parameters a definite type. Range and sorting both use the "C" collation, which goes by
    // bytes, so a name starting with "Á" comes after those starting with "Z".
    q.setSql(s("SELECT NOME, NUMMATRIC, CIDADENASC, ESTADONASC, ENDERECO, DTNASC, BAIRRO, CIDADE, ESTADO, CEP, "
               "FONERES, CELULAR, CPF, IDENTIDADE, DTEMISSAO, ORGAOEMISSOR, TITELEITOR, ZONAELEITORAL, "
               "SECAOELEITORAL, ZENT_FuncEstadoCivil(ESTADOCIVIL) AS ESTADOCIVIL, EMAIL FROM RECH_PENSIONISTAS pe "
               "WHERE (NOME COLLATE \"C\" BETWEEN CAST(:NOME_INICIAL AS varchar) AND CAST(:NOME_FINAL AS varchar) "
               "OR NUMMATRIC = CAST(:NUMMATRIC AS bigint))")
             + (restrito ? s(" AND EXISTS (SELECT 1 FROM ZENT_SERVIDORES sv WHERE sv.CODSERVIDOR = pe.CODUSUARIO "
                             "AND sv.CODUNIDADE = CAST(:CODUNIDADE AS integer))")
                         : QString())
             + s(" ORDER BY NOME COLLATE \"C\""));
    q.setParam(s("NOME_INICIAL"), nomeInicial);
    q.setParam(s("NOME_FINAL"), nomeFinal);
    q.setParam(s("NUMMATRIC"), nummatric);
    // The placeholder exists in the statement only when the campus condition was added, so both
    // must depend on the same flag.
    if (restrito)
        q.setParam(s("CODUNIDADE"), sessao().CodUnidade);
    q.open();
    if (avisaVazio && q.isEmpty()) {
        Dialogos::instancia().informacao(s("PENSIONISTA NÃO ENCONTRADO"));
        return;
    }
    // The row source reads from q, so rendering has to finish while q is still in scope.
    DataSetSource linhas(q);
    visualizaRelatorio(layoutFichaPensionista().render(linhas), s("FICHA CADASTRAL"), this);
}

void TFormRelFichaCadastralPension::BtnImprimirClick()
{
    const QVariant nulo(QMetaType::fromType<QString>());
    const QVariant numeroNulo(QMetaType::fromType<qlonglong>());
    const QString numero = edMatricula->text().trimmed();
    // An empty number does not stop here: it goes on to the name search below, even with the
    // number mode selected.
    if (rbMatricula->isChecked() && !numero.isEmpty()) {
        bool ok = false;
        const qlonglong n = numero.toLongLong(&ok);
        // A number beyond 9223372036854775807 fails to convert and is sent as null; as both names
        // are null too, no row matches and the "not found" message appears.
        imprime(ok ? QVariant(n) : numeroNulo, nulo, nulo, true);
        return;
    }
    // The names are stored in capitals: typed names are compared upper-cased, like
    // the servants' record sheet does.
    const QString inicial = edNomeInicial->text().toUpper();
    const QString final_ = edNomeFinal->text().toUpper();
    // Compared after the upper-casing, so "ana" to "BRUNO" is accepted as ANA to BRUNO, and
    // "bruno" to "ana" is refused. Equal names pass.
    if (final_ < inicial) {
        Dialogos::instancia().informacao(s("SEQUENCIA DE NOMES INVÁLIDA"));
        edNomeInicial->setFocus();
        return;
    }
    // The number is null here, so only the range selects. An empty result warns the user instead
    // of opening a sheet.
    imprime(numeroNulo, faixa::limiteInicial(inicial), faixa::limiteFinal(final_), true);
}

void TFormRelFichaCadastralPension::BtnFichaBrancoClick()
{
    // With all three parameters null no row can match, and the false flag lets the empty result
    // through to the layout as the blank sheet.
    imprime(QVariant(QMetaType::fromType<qlonglong>()), QVariant(QMetaType::fromType<QString>()),
            QVariant(QMetaType::fromType<QString>()), false);
}

} // namespace rh
