/*
 * Shows the recorded changes to one servant's data in a window, one grid row per changed field,
 * with a filter by period and field. The constructor loads the default period and fills the field
 * list from that result. BtnFiltrarClick() checks the dates and calls abre(), which runs the
 * statement again. Grid, printed report and export all draw on the same Query, so they work on the
 * rows loaded last.
 */
#include "servants/historicoservidor.h"

#include "data/binder.h"
#include "data/dberro.h"
#include "data/relatorios/visualiza.h"
#include "data/tdm.h"
#include "framework/export/tfexport.h"
#include "framework/grade.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"
#include "platform/settings/settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rh {

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// A text[] literal: every element quoted, quotes and backslashes escaped.
QString literalDeTextos(const QStringList &l)
{
    QStringList partes;
    for (QString t : l) {
        // Backslashes go first; the other way round, those added before the quotes would be
        // doubled. The text a"b becomes "a\"b".
        t.replace(QLatin1Char('\\'), s("\\\\"));
        t.replace(QLatin1Char('"'), s("\\\""));
        partes << QLatin1Char('"') + t + QLatin1Char('"');
    }
    // An empty list gives {}, a valid empty array, and the fields then show their column names.
    return QLatin1Char('{') + partes.join(QLatin1Char(',')) + QLatin1Char('}');
}

// jsonb_each makes one row of each changed field. unnest pairs the two arrays by position into a
// table of titles keyed "TABLE.COLUMN" in capitals; the LEFT JOIN keeps fields without a title,
// shown by column name. The end date is exclusive after adding a day, so 31/03 takes in changes up
// to midnight that day. An empty :CAMPO turns the field filter off. Sorting uses DTALTERACAO
// because DATAHORA is text starting with the day and would not sort by time.
const char *k_sql =
    "SELECT h.CODHISTORICO, to_char(h.DTALTERACAO, 'DD/MM/YYYY HH24:MI:SS') AS DATAHORA, "
    "CASE WHEN h.NOME_AUTOR IS NULL THEN h.PAPEL ELSE concat(h.NOME_AUTOR, ' (', h.NUMMATRIC_AUTOR, ')') END AS AUTOR, "
    "CASE h.OPERACAO WHEN 'I' THEN 'Inclusão' WHEN 'U' THEN 'Alteração' ELSE 'Exclusão' END AS OPERACAO, "
    "COALESCE(t.TITULO, upper(c.key)) AS CAMPO, "
    "RH_HISTORICO_TEXTO(c.value -> 'antes') AS ANTES, RH_HISTORICO_TEXTO(c.value -> 'depois') AS DEPOIS "
    "FROM RH_HISTORICO h CROSS JOIN LATERAL jsonb_each(h.ALTERACOES) c "
    "LEFT JOIN unnest(CAST(:COLUNAS AS text[]), CAST(:TITULOS AS text[])) AS t(COLUNA, TITULO) "
    "ON t.COLUNA = h.TABELA || '.' || upper(c.key) "
    "WHERE h.CODSERVIDOR = :CODSERVIDOR AND h.DTALTERACAO >= CAST(:DE AS date) "
    "AND h.DTALTERACAO < CAST(:ATE AS date) + 1 "
    "AND (CAST(:CAMPO AS text) = '' OR COALESCE(t.TITULO, upper(c.key)) = CAST(:CAMPO AS text)) "
    "ORDER BY h.DTALTERACAO DESC, h.CODHISTORICO DESC, CAMPO";

QLineEdit *caixaData(const char *nome)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(nome));
    e->setInputMask(s("99/99/9999"));
    e->setMaximumWidth(110);
    return e;
}

// A half-filled box or an impossible date such as 31/02/2024 gives an invalid QDate, which
// BtnFiltrarClick() tests for.
QDate dataDe(const QLineEdit *e) { return QDate::fromString(e->text(), s("dd/MM/yyyy")); }

} // namespace

// A setting that is missing, not a number, zero or negative counts as 5 years. With 3, 15/06/2024
// gives 15/06/2021; 29 February falls back to the 28th when the target year has none.
QDate TFormHistoricoServidor::inicioPadrao(const QDate &hoje)
{
    bool ok = false;
    int anos = Settings::value("HISTORICO_ANOS").trimmed().toInt(&ok);
    if (!ok || anos <= 0)
        anos = 5;
    return hoje.addYears(-anos);
}

TFormHistoricoServidor::TFormHistoricoServidor(int codServidor, const QString &nomeServidor,
                                               const QHash<QString, QString> &titulos, QWidget *parent)
    : QDialog(parent), Query(TDM::instancia().conexao()), m_codServidor(codServidor), m_nomeServidor(nomeServidor)
{
    setObjectName(s("TFormHistoricoServidor"));
    setWindowTitle(s("Histórico de Alterações"));
    setModal(true);
    Query.setParent(this);
    Query.setObjectName(s("Query"));
    Query.setSql(QString::fromUtf8(k_sql));
    QStringList colunas, nomes;
    // A QHash has no fixed order, so both lists are filled in one pass: the statement matches
    // column and title by position. Keys are put in capitals to fit its comparison.
    for (auto it = titulos.cbegin(); it != titulos.cend(); ++it) {
        colunas << it.key().toUpper();
        nomes << it.value();
    }
    m_colunas = literalDeTextos(colunas);
    m_titulos = literalDeTextos(nomes);

    lblServidor = new QLabel(s("Servidor: %1").arg(nomeServidor));
    lblServidor->setObjectName(s("lblServidor"));
    edtDe = caixaData("edtDe");
    edtAte = caixaData("edtAte");
    const QDate hoje = TDM::instancia().agora().date();
    edtDe->setText(inicioPadrao(hoje).toString(s("dd/MM/yyyy")));
    edtAte->setText(hoje.toString(s("dd/MM/yyyy")));
    cbCampo = new QComboBox;
    cbCampo->setObjectName(s("cbCampo"));
    cbCampo->setMinimumWidth(220);
    btnFiltrar = new QPushButton(s("&Filtrar"));
    btnFiltrar->setObjectName(s("btnFiltrar"));
    auto *filtro = new QHBoxLayout;
    auto *lDe = new QLabel(s("Período &de:"));
    lDe->setBuddy(edtDe);
    auto *lAte = new QLabel(s("&até:"));
    lAte->setBuddy(edtAte);
    auto *lCampo = new QLabel(s("&Campo:"));
    lCampo->setBuddy(cbCampo);
    for (QWidget *w : std::initializer_list<QWidget *>{lDe, edtDe, lAte, edtAte, lCampo, cbCampo, btnFiltrar})
        filtro->addWidget(w);
    filtro->addStretch();

    Query.defineField(s("DATAHORA"), s("Data e Hora"));
    Query.defineField(s("AUTOR"), s("Quem"));
    Query.defineField(s("OPERACAO"), s("Operação"));
    Query.defineField(s("CAMPO"), s("Campo"));
    Query.defineField(s("ANTES"), s("Antes"));
    Query.defineField(s("DEPOIS"), s("Depois"));
    grdHistorico = new Grade(Query);
    grdHistorico->setObjectName(s("grdHistorico"));
    grdHistorico->setColunas({{s("DATAHORA"), s("Data e Hora")},
                              {s("AUTOR"), s("Quem")},
                              {s("OPERACAO"), s("Operação")},
                              {s("CAMPO"), s("Campo")},
                              {s("ANTES"), s("Antes")},
                              {s("DEPOIS"), s("Depois")}});

    btnImprimir = new QPushButton(s("&Imprimir"));
    btnImprimir->setObjectName(s("btnImprimir"));
    btnExportar = new QPushButton(s("E&xportar"));
    btnExportar->setObjectName(s("btnExportar"));
    btnFechar = new QPushButton(s("&Fechar"));
    btnFechar->setObjectName(s("btnFechar"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    // Buttons in a QDialog are auto-default, so Enter in a date box would press one of them.
    // btnFiltrar is in the loop for this setting alone, as it already sits in the filter row.
    for (QPushButton *b : {btnFiltrar, btnImprimir, btnExportar, btnFechar}) {
        b->setAutoDefault(false);
        if (b != btnFiltrar)
            botoes->addWidget(b);
    }

    auto *v = new QVBoxLayout(this);
    v->addWidget(lblServidor);
    v->addLayout(filtro);
    v->addWidget(grdHistorico, 1);
    v->addLayout(botoes);
    resize(980, 560);

    conecta(btnFiltrar, &QPushButton::clicked, this, [this](auto &&...) { BtnFiltrarClick(); });
    conecta(btnImprimir, &QPushButton::clicked, this, [this](auto &&...) { BtnImprimirClick(); });
    conecta(btnExportar, &QPushButton::clicked, this, [this](auto &&...) { BtnExportarClick(); });
    conecta(btnFechar, &QPushButton::clicked, this, [this](auto &&...) { accept(); });
    protege([this] {
        // Must come before the combo is filled: with no items, the field parameter is empty and
        // the fields are not narrowed down. The list built from this result is not rebuilt when
        // the user filters later.
        abre();
        // The fields the servant's history holds, for the filter.
        QStringList campos;
        for (int l = 0; l < Query.recordCount(); ++l) {
            const QString c = Query.value(l, s("CAMPO")).toString();
            if (!campos.contains(c))
                campos << c;
        }
        campos.sort(Qt::CaseInsensitive);
        // The data, not the label, is what abre() sends; here it is empty, which stands for no
        // field filter.
        cbCampo->addItem(s("<< Todos os campos >>"), QString());
        for (const QString &c : std::as_const(campos))
            cbCampo->addItem(c, c);
    });
}

void TFormHistoricoServidor::executar(QWidget *pai, int codServidor, const QString &nomeServidor,
                                      const QHash<QString, QString> &titulos)
{
    // The window lives on the stack and exists just for the duration of executa().
    TFormHistoricoServidor w(codServidor, nomeServidor, titulos, pai);
    Janelas::instancia().executa(&w);
}

// Does not check the dates: the constructor puts valid ones in the boxes and BtnFiltrarClick()
// tests them first. Printing and exporting are enabled only when rows came back.
void TFormHistoricoServidor::abre()
{
    Query.close();
    Query.setParam(s("COLUNAS"), m_colunas);
    Query.setParam(s("TITULOS"), m_titulos);
    Query.setParam(s("CODSERVIDOR"), m_codServidor);
    Query.setParam(s("DE"), dataDe(edtDe));
    Query.setParam(s("ATE"), dataDe(edtAte));
    Query.setParam(s("CAMPO"), cbCampo->currentData().toString());
    Query.open();
    const bool vazio = Query.isEmpty();
    btnImprimir->setEnabled(!vazio);
    btnExportar->setEnabled(!vazio);
}

void TFormHistoricoServidor::BtnFiltrarClick()
{
    const QDate de = dataDe(edtDe), ate = dataDe(edtAte);
    if (!de.isValid() || !ate.isValid()) {
        Dialogos::instancia().mensagem(TipoMensagem::Aviso, s("Atenção"), s("Informe um período válido (dd/mm/aaaa)."),
                                       QMessageBox::Ok, QMessageBox::NoButton, this);
        (de.isValid() ? edtAte : edtDe)->setFocus();
        return;
    }
    // Equal dates are accepted and give that single day. On either warning the rows already loaded
    // stay in the grid.
    if (ate < de) {
        Dialogos::instancia().mensagem(TipoMensagem::Aviso, s("Atenção"),
                                       s("A data final do período é anterior à inicial."), QMessageBox::Ok,
                                       QMessageBox::NoButton, this);
        edtAte->setFocus();
        return;
    }
    abre();
}

report::RenderedDocument TFormHistoricoServidor::relatorio()
{
    using report::Element;
    using report::Font;
    report::Report r;
    r.page = report::PageSetup::a4(QPageLayout::Landscape, 10);
    const double largura = r.page.contentWidthMm();
    const Font titulo = Font::sans(11, true), cabec = Font::sans(8, true), f = Font::sans(8);
    r.pageHeader.add(Element::label({0, 0, largura, 6}, s("HISTÓRICO DE ALTERAÇÕES DE DADOS PESSOAIS"))
                         .withFont(titulo)
                         .aligned(Qt::AlignHCenter));
    // arg() applies to the period text alone, before the joining, so a % in the servant's name is
    // left as it is.
    r.pageHeader.add(Element::label({0, 7, largura - 40, 5}, lblServidor->text() + s("   Período: %1 a %2")
                                                                              .arg(edtDe->text(), edtAte->text()))
                         .withFont(f));
    r.pageHeader.add(Element::system({largura - 30, 7, 30, 5}, report::SysVar::PageNumber).withFont(f).aligned(Qt::AlignRight));
    struct Coluna
    {
        const char *campo, *titulo;
        double largura;
    };
    // The four fixed columns take 149 mm and the two value columns share the rest: a content width
    // of 277 mm leaves 128, so 64 each.
    const double resto = largura - 32 - 52 - 20 - 45;
    const Coluna colunas[] = {{"DATAHORA", "Data e Hora", 32}, {"AUTOR", "Quem", 52},
                              {"OPERACAO", "Operação", 20},    {"CAMPO", "Campo", 45},
                              {"ANTES", "Antes", resto / 2},   {"DEPOIS", "Depois", resto / 2}};
    double x = 0;
    const double y = 13;
    r.pageHeader.add(Element::line({0, y}, {largura, y}, 0.2));
    // Heading and data boxes get the same x and width from one table, which keeps them aligned.
    // The 1 mm taken off each width separates neighbouring columns.
    for (const Coluna &c : colunas) {
        r.pageHeader.add(Element::label({x, y + 0.5, c.largura - 1, 4}, QString::fromUtf8(c.titulo)).withFont(cabec));
        r.detail.add(Element::data({x, 0.3, c.largura - 1, 4}, QString::fromLatin1(c.campo)).withFont(f).wrapped(true));
        x += c.largura;
    }
    r.pageHeader.add(Element::line({0, y + 5}, {largura, y + 5}, 0.2));
    r.pageHeader.heightMm = y + 6;
    r.detail.heightMm = 4.6;
    QStringList nomes;
    for (const Coluna &c : colunas)
        nomes << QString::fromLatin1(c.campo);
    // Each row lists its values in the order of nomes, since the report's source receives names
    // and rows separately.
    QList<QVariantList> linhas;
    for (int l = 0; l < Query.recordCount(); ++l) {
        QVariantList v;
        for (const QString &n : std::as_const(nomes))
            v << Query.value(l, n);
        linhas << v;
    }
    report::VectorSource fonte(nomes, linhas);
    return r.render(fonte);
}

void TFormHistoricoServidor::BtnImprimirClick()
{
    if (Query.isEmpty())
        return;
    visualizaRelatorio(relatorio(), s("Histórico de Alterações"), this);
}

void TFormHistoricoServidor::BtnExportarClick()
{
    if (Query.isEmpty())
        return;
    // Exports from the Query itself, not from the printed layout.
    TfExport::exporta(Query, this, s("HISTÓRICO DE ALTERAÇÕES - ") + m_nomeServidor);
}

} // namespace rh
