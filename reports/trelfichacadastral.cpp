/*
 * A dialog that prints servants' registration cards by number, by name range, or blank. Each of
 * the three ways to print builds its own statement and passes it to imprime, which runs it in the
 * shared QryServidores and then asks for the preview. That preview call receives only the dialog,
 * so the rows reach it through the shared dataset, which has to stay open until the call returns.
 * Users without the administrator profile get a campus condition on both searches.
 */
#include "reports/trelfichacadastral.h"

#include "reports/fichacadastral.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "platform/dialogs/dialogos.h"
#include "reports/faixanomes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rh {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

// Label and code pairs. The "all" entry must stay first, because BtnImprimirClick adds a condition
// only for an index above 0; the others can move freely, as the code travels with its item.
const char *const categorias[][2] = {{"<TODAS AS CATEGORIAS>", ""},     {"PROFESSOR", "P"},
                                     {"TÉCNICO ADMINISTRATIVO", "T"},   {"PROFESSOR CAIXA ESCOLAR", "C"},
                                     {"PROFESSOR SUBSTITUTO", "S"},     {"INSTITUIDOR DE PENSÃO", "I"}};
const char *const situacoes[][2] = {{"<TODAS AS SITUAÇÕES>", ""}, {"Ativo Permanente", "A"}, {"Inativo", "I"},
                                    {"Ativo", "T"},               {"Contrato Rescindido", "C"},
                                    {"Exonerado", "E"},           {"Redistribuido", "R"}};
} // namespace

TFormRelFichaCadastral::TFormRelFichaCadastral(QWidget *parent) : QDialog(parent)
{
    setObjectName(s("TFormRelFichaCadastral"));
    setWindowTitle(s("IMPRIME A FICHA CADASTRAL DO SERVIDOR"));
    auto *raiz = new QVBoxLayout(this);

    rgTipoImpressao = new QGroupBox(s("TIPO DE IMPRESSÃO"));
    auto *lt = new QHBoxLayout(rgTipoImpressao);
    rbMatricula = new QRadioButton(s("Por Matrícula (INDIVIDUAL)"));
    rbNome = new QRadioButton(s("Por Nome  (GERAL)"));
    rbMatricula->setChecked(true);
    lt->addWidget(rbMatricula);
    lt->addWidget(rbNome);
    raiz->addWidget(rgTipoImpressao);

    gbMatricula = new QGroupBox(s("NÚMERO DA MATRÍCULA DO SERVIDOR"));
    auto *lm = new QHBoxLayout(gbMatricula);
    edMatricula = new QLineEdit;
    edMatricula->setObjectName(s("edMatricula"));
    lm->addWidget(edMatricula);
    raiz->addWidget(gbMatricula);

    gbNome = new QGroupBox(s("NOME DO SERVIDOR"));
    auto *ln = new QFormLayout(gbNome);
    edNomeInicial = new QLineEdit;
    edNomeFinal = new QLineEdit;
    cbCategoria = new QComboBox;
    cbSituacao = new QComboBox;
    for (const auto &c : categorias)
        cbCategoria->addItem(s(c[0]), s(c[1]));
    for (const auto &c : situacoes)
        cbSituacao->addItem(s(c[0]), s(c[1]));
    ln->addRow(s("Nome Inicial"), edNomeInicial);
    ln->addRow(s("Nome Final"), edNomeFinal);
    ln->addRow(s("Categoria Servidor:"), cbCategoria);
    ln->addRow(s("Situação:"), cbSituacao);
    raiz->addWidget(gbNome);
    // The number mode is preselected before the toggled signal is connected, so TipoImpressaoClick
    // does not run during construction and the name box has to be hidden here.
    gbNome->hide();

    auto *botoes = new QHBoxLayout;
    btnImprimir = new QPushButton(s("&Imprimir"));
    btnFechar = new QPushButton(s("&Fechar"));
    btnFichaBranco = new QPushButton(s("Ficha em &Branco"));
    for (QPushButton *b : {btnImprimir, btnFechar, btnFichaBranco}) {
        // Push buttons in a QDialog are auto-default, so Enter in the number field would also
        // click one of them, on top of the returnPressed connection below.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);

    // The two radio buttons exclude each other, so watching one of them reports a switch in either
    // direction, once.
    conecta(rbMatricula, &QRadioButton::toggled, this, [this](bool) { TipoImpressaoClick(); });
    conecta(btnImprimir, &QPushButton::clicked, this, [this](bool) { BtnImprimirClick(); });
    conecta(btnFichaBranco, &QPushButton::clicked, this, [this](bool) { BtnFichaBrancoClick(); });
    conecta(edMatricula, &QLineEdit::returnPressed, this, [this] { BtnImprimirClick(); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    // The number is what the user types first.
    edMatricula->setFocus();
}

// Shows the box of the chosen mode and puts both filters back to "all", so a category or situation
// picked earlier does not silently narrow a later name search. Typed names and number are kept.
void TFormRelFichaCadastral::TipoImpressaoClick()
{
    const bool matricula = rbMatricula->isChecked();
    gbMatricula->setVisible(matricula);
    gbNome->setVisible(!matricula);
    cbCategoria->setCurrentIndex(0);
    cbSituacao->setCurrentIndex(0);
    (matricula ? edMatricula : edNomeInicial)->setFocus();
}

// With avisaVazio false an empty result still goes on to the preview, which is how the blank card
// is produced; a name range without matches takes the same path.
void TFormRelFichaCadastral::imprime(const QString &sql, const QVariantMap &params, bool avisaVazio)
{
    TDM &dm = TDM::instancia();
    DataSet &q = dm.QryServidores;
    // The dataset is shared: closing it and dropping its parameters keeps values of an earlier
    // statement, such as a CODUNIDADE, out of this one.
    q.close();
    q.clearParams();
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    if (avisaVazio && q.isEmpty()) {
        q.close();
        Dialogos::instancia().informacao(s("O SERVIDOR NÃO FOI ENCONTRADO\nOU NÃO É DESTA UNIDADE."));
        return;
    }
    // The dataset is closed on failure too, so that an error in the preview does not leave the
    // shared list open; the error itself still reaches the caller.
    try {
        imprimeFichaCadastral(this);
    } catch (...) {
        q.close();
        throw;
    }
    q.close();
}

void TFormRelFichaCadastral::BtnImprimirClick()
{
    if (rbNome->isChecked()) {
        const QString inicial = edNomeInicial->text();
        const QString final_ = edNomeFinal->text();
        // Equal names pass, and so do two empty boxes; a first name with an empty last one is
        // refused, since an empty string sorts before everything else.
        if (final_ < inicial) {
            Dialogos::instancia().informacao(s("SEQUENCIA DE NOMES INVÁLIDA"));
            return;
        }
        // A plain byte comparison of the names in capitals.
        QString sql = s("SELECT * FROM ZENT_VW_SERVIDORES WHERE NOME COLLATE \"C\" BETWEEN :NOME_INICIAL AND "
                        ":NOME_FINAL");
        QVariantMap p{{s("NOME_INICIAL"), faixa::limiteInicial(inicial.toUpper())},
                      {s("NOME_FINAL"), faixa::limiteFinal(final_.toUpper())}};
        // For example, "PROFESSOR" at index 1 adds CATEGSERVIDOR = 'P', while index 0 adds neither
        // the condition nor its parameter.
        if (cbCategoria->currentIndex() > 0) {
            sql += s(" AND CATEGSERVIDOR = :CATEGSERVIDOR");
            p.insert(s("CATEGSERVIDOR"), cbCategoria->currentData());
        }
        if (cbSituacao->currentIndex() > 0) {
            sql += s(" AND SITUACAO = :SITUACAO");
            p.insert(s("SITUACAO"), cbSituacao->currentData());
        }
        // Like every report: only "A" sees the cards of every campus.
        if (!sessao().administrador()) {
            sql += s(" AND CODUNIDADE = :CODUNIDADE");
            p.insert(s("CODUNIDADE"), sessao().CodUnidade);
        }
        imprime(sql + s(" ORDER BY NOME"), p, false);
        return;
    }
    bool ok = false;
    // Empty text, letters or a number too large for 64 bits leave ok false. A null bigint is then
    // bound, the equality matches no row, and the user gets the "not found" message: " 1234 "
    // searches for 1234, "12a" finds nothing.
    const qlonglong numero = edMatricula->text().trimmed().toLongLong(&ok);
    QString sql = s("SELECT * FROM ZENT_VW_SERVIDORES WHERE NUMMATRIC = CAST(:NUMMATRIC AS bigint)");
    QVariantMap p{{s("NUMMATRIC"), ok ? QVariant(numero) : QVariant(QMetaType::fromType<qlonglong>())}};
    if (!sessao().administrador()) {
        sql += s(" AND CODUNIDADE = :CODUNIDADE");
        p.insert(s("CODUNIDADE"), sessao().CodUnidade);
    }
    imprime(sql, p, true);
}

void TFormRelFichaCadastral::BtnFichaBrancoClick()
{
    // The condition is false for every row, so the dataset opens with its columns but no records.
    imprime(s("SELECT * FROM ZENT_VW_SERVIDORES WHERE 0=1"), {}, false);
}

} // namespace rh
