/*
 * Lays out and previews a landscape A4 record sheet per pensioner, found by number or by a range
 * of names, or a blank one to fill in by hand. The dialog's buttons turn the input into three
 * values, with nulls for those not in use, and imprime binds them to one statement on a query of
 * its own. The open query then feeds layoutFichaPensionista, which draws the heading, lines of
 * captioned boxes and an empty dependents' grid. There linhaDeCaixas takes the current height and
 * returns the next one, so the order of calls is the order on paper.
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

const Font fonteLegenda = Font::sans(7, true);
const Font fonteValor = Font::sans(9);
// Within a box the caption takes 0.5 to 4 mm from the top and the value 4.5 to 9.5 mm, so a
// smaller height would cut into the value.
constexpr double alturaCaixaMm = 10;

// A box of the sheet: its caption and, below it, the value (none: left blank).
struct Caixa
{
    const char *legenda;
    std::function<QString(const report::RowContext &)> valor;
    double largura; // 0: the rest of the line
};

// Makes the function that fills a box from one column of the current row. The column name is
// copied into it because the function runs later, when the report is rendered; with data set, the
// value is formatted as a date.
std::function<QString(const report::RowContext &)> campo(const char *nome, bool data = false)
{
    const QString c = QString::fromLatin1(nome);
    return [c, data](const report::RowContext &ctx) {
        static const report::fmt::Formatter fData = report::fmt::date();
        const QVariant v = ctx.value(c);
        return data ? fData(v) : report::fmt::defaultText(v);
    };
}

// Draws one line of boxes from left to right and returns the height at which the next line starts.
// A width of 0 takes what is left, so it belongs to the last box: on a line of 270 mm, after a box
// of 220 mm, it gets 50 mm.
double linhaDeCaixas(report::Band &b, double largura, double y, const QList<Caixa> &caixas)
{
    double x = 0;
    for (const Caixa &c : caixas) {
        const double w = c.largura > 0 ? c.largura : largura - x;
        b.add(Element::box({x, y, w, alturaCaixaMm}, 0.2));
        b.add(Element::label({x + 1, y + 0.5, w - 2, 3.5}, s(c.legenda)).withFont(fonteLegenda));
        // A box without a value function gets its caption only, like MÃE:, and stays blank even
        // for a pensioner with data.
        if (c.valor)
            b.add(Element::label({x + 1, y + 4.5, w - 2, 5}, {}).withFont(fonteValor).computed(c.valor));
        x += w;
    }
    return y + alturaCaixaMm;
}

} // namespace

report::Report layoutFichaPensionista()
{
    report::Report r;
    molduraA4(r, QPageLayout::Landscape);
    const double largura = r.page.contentWidthMm();
    double y = moldura::alturaCabecalhoMm;
    y = adicionaLinhasCabecalho(
        r.pageHeader, largura, y,
        {{{}, s("GERÊNCIA DE DESENVOLVIMENTO DE RECURSOS HUMANOS"), Font::sans(9, true), 5},
         {{}, s("FICHA CADASTRAL"), Font::sans(11, true), 6}});
    r.pageHeader.heightMm = y + 2;

    report::Band &d = r.detail;
    // Heights in the detail band count from its own top, so y starts again at 0.
    y = 0;
    y = linhaDeCaixas(d, largura, y, {{"NOME PENSIONISTA:", campo("NOME"), 220}, {"MATRÍCULA", campo("NUMMATRIC"), 0}});
    y = linhaDeCaixas(d, largura, y, {{"MÃE:", {}, 0}});
    y = linhaDeCaixas(d, largura, y,
                      {{"NATURALIDADE:",
                        [](const report::RowContext &c) {
                            const QString cidade = c.text(s("CIDADENASC")).trimmed();
                            const QString uf = c.text(s("ESTADONASC")).trimmed();
                            // The dash appears only between two filled values: Recife and PE give
                            // Recife - PE, while a city or a state alone is printed as it is.
                            return cidade.isEmpty() || uf.isEmpty() ? cidade + uf : cidade + s(" - ") + uf;
                        },
                        90},
                       {"DATA DE NASCIMENTO:", campo("DTNASC", true), 40},
                       {"ENDEREÇO:", campo("ENDERECO"), 0}});
    y = linhaDeCaixas(d, largura, y,
                      {{"SETOR:", campo("BAIRRO"), 70},
                       {"CIDADE", campo("CIDADE"), 60},
                       {"UF:", campo("ESTADO"), 15},
                       {"CEP", campo("CEP"), 30},
                       {"FONE:", campo("FONERES"), 50},
                       {"CELULAR", campo("CELULAR"), 0}});
    y = linhaDeCaixas(d, largura, y, {{"CPF:", campo("CPF"), 0}});
    y = linhaDeCaixas(d, largura, y,
                      {{"CARTEIRA DE IDENTIDADE:", campo("IDENTIDADE"), 50},
                       {"DATA DA EXPEDIÇÃO:", campo("DTEMISSAO", true), 35},
                       {"ORIGEM:", campo("ORGAOEMISSOR"), 30},
                       {"TÍTULO DE ELEITOR Nº", campo("TITELEITOR"), 50},
                       {"ZONA:", campo("ZONAELEITORAL"), 25},
                       {"SEÇÃO:", campo("SECAOELEITORAL"), 25},
                       {"DATA DE EMISSÃO:", {}, 0}});
    y = linhaDeCaixas(d, largura, y, {{"EST.CIVIL:", campo("ESTADOCIVIL"), 80}, {"E-MAIL:", campo("EMAIL"), 0}});

    // The dependents' grid: its heading and empty rows, filled in by hand.
    y += 3;
    // The fixed columns add up to 247 mm and the last one, with 0, takes the rest of the line.
    const QList<QPair<const char *, double>> colunas{
        {"DEPENDENTE", 52}, {"CPF", 25}, {"MÃE DEPENDENTE", 45}, {"DATA     NASCIM.", 20}, {"MUNICÍPIO", 35},
        {"UF", 10},         {"REGISTRO CERT.NASC.", 30}, {"LIVRO", 15}, {"FOLHA", 15}, {"NOME       CARTORIO", 0}};
    constexpr int linhasDependentes = 6;
    constexpr double alturaLinhaMm = 6;
    double x = 0;
    for (const auto &[legenda, w0] : colunas) {
        const double w = w0 > 0 ? w0 : largura - x;
        // One tall box per column draws the vertical lines: 6 mm times 7, for the heading and six
        // empty rows, gives 42 mm.
        d.add(Element::box({x, y, w, alturaLinhaMm * (linhasDependentes + 1)}, 0.2));
        d.add(Element::label({x + 0.5, y + 0.5, w - 1, alturaLinhaMm - 1}, s(legenda))
                  .withFont(fonteLegenda)
                  .aligned(Qt::AlignHCenter | Qt::AlignVCenter));
        x += w;
    }
    // Six lines, at 6, 12 and so on to 36 mm, separate the heading and the rows; the bottom edge
    // at 42 mm belongs to the boxes.
    for (int i = 1; i <= linhasDependentes; ++i)
        d.add(Element::line({0, y + i * alturaLinhaMm}, {largura, y + i * alturaLinhaMm}, 0.2));
    // Seven lines of boxes make 70 mm, the gap makes 73, and the grid with 1 mm to spare brings
    // the band to 116 mm.
    d.heightMm = y + alturaLinhaMm * (linhasDependentes + 1) + 1;

    // One sheet per pensioner, each on a page of its own.
    r.addGroup([](const report::Row &row) { return QVariant(row.values()); }).newPage = true;
    // With no rows the detail is still printed, without values; BtnFichaBrancoClick relies on
    // this.
    r.blankDetailWhenEmpty = true;

    const Font f = Font::sans(8);
    r.pageFooter = report::Band();
    r.pageFooter.heightMm = moldura::alturaRodapeMm;
    r.pageFooter.add(Element::line({0, 0.5}, {largura, 0.5}, moldura::espessuraFioMm));
    r.pageFooter.add(
        Element::label({0, 1.5, 60, 4}, Settings::value(chave::INSTITUICAO_SIGLA) + s(" - ZOVO")).withFont(f));
    r.pageFooter.add(Element::system({largura - 25, 1.5, 25, 4}, report::SysVar::Date).withFont(f)
                         .aligned(Qt::AlignRight));
    return r;
}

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
    // Only digits, or nothing, can be typed. The line edit is the validator's parent and deletes
    // it with itself.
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
    gbNome->hide();

    auto *botoes = new QHBoxLayout;
    btnImprimir = new QPushButton(s("&Imprimir"));
    btnFechar = new QPushButton(s("&Fechar"));
    btnFichaBranco = new QPushButton(s("Ficha em &Branco"));
    for (QPushButton *b : {btnImprimir, btnFechar, btnFichaBranco}) {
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

// Serves every way of printing with one statement. A comparison with null is never true, so the
// half of the OR that receives nulls finds nothing: with the number 1234 and null names only
// NUMMATRIC = 1234 counts, and with three nulls there are no rows at all.
void TFormRelFichaCadastralPension::imprime(const QVariant &nummatric, const QVariant &nomeInicial,
                                            const QVariant &nomeFinal, bool avisaVazio)
{
    // A query of its own, so the shared servant list of TDM stays as it is.
    DataSet q(TDM::instancia().conexao());
    // A pensioner belongs to the campus of the pension's instituter; only "A" sees
    // the sheets of every campus, as in every report.
    const bool restrito = !sessao().administrador();
    // The brackets round the OR make the campus condition apply to both halves, and the CASTs give
    // a null parameter a definite type.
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
    if (restrito)
        q.setParam(s("CODUNIDADE"), sessao().CodUnidade);
    q.open();
    if (avisaVazio && q.isEmpty()) {
        Dialogos::instancia().informacao(s("PENSIONISTA NÃO ENCONTRADO"));
        return;
    }
    // linhas reads from q, so q must stay open until the sheets are rendered.
    DataSetSource linhas(q);
    visualizaRelatorio(layoutFichaPensionista().render(linhas), s("FICHA CADASTRAL"), this);
}

void TFormRelFichaCadastralPension::BtnImprimirClick()
{
    const QVariant nulo(QMetaType::fromType<QString>());
    const QVariant numeroNulo(QMetaType::fromType<qlonglong>());
    const QString numero = edMatricula->text().trimmed();
    if (rbMatricula->isChecked() && !numero.isEmpty()) {
        bool ok = false;
        // The validator lets only digits through, so this fails just for a number beyond
        // 9223372036854775807. It is then searched as null, which ends in the not-found message.
        const qlonglong n = numero.toLongLong(&ok);
        imprime(ok ? QVariant(n) : numeroNulo, nulo, nulo, true);
        return;
    }
    // The names are stored in capitals: typed names are compared upper-cased, like
    // the servants' record sheet does.
    const QString inicial = edNomeInicial->text().toUpper();
    const QString final_ = edNomeFinal->text().toUpper();
    // Compared after the change to capitals, so ana to Bruno is a valid range. Equal names pass
    // too.
    if (final_ < inicial) {
        Dialogos::instancia().informacao(s("SEQUENCIA DE NOMES INVÁLIDA"));
        edNomeInicial->setFocus();
        return;
    }
    imprime(numeroNulo, faixa::limiteInicial(inicial), faixa::limiteFinal(final_), true);
}

void TFormRelFichaCadastralPension::BtnFichaBrancoClick()
{
    // Three nulls match no pensioner and the warning is off, so the sheet is printed with its
    // boxes empty.
    imprime(QVariant(QMetaType::fromType<qlonglong>()), QVariant(QMetaType::fromType<QString>()),
            QVariant(QMetaType::fromType<QString>()), false);
}

} // namespace rh
