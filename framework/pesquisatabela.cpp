/*
 * Lets the user search a table or view by one column and hands back the code and text of the row
 * picked. PesquisaTabela builds the dialog, prepares it with ativacao and runs it modally. The
 * constructor copies the template's columns into m_campos, whose order is shared by the combo
 * entries, the SELECT list and campoSelecionado. A search binds its value to the text from
 * montaSql and fills m_resultado, which the grid shows; choosing a row stores m_codigo and m_texto
 * before the dialog accepts.
 */
#include "framework/pesquisatabela.h"

#include "data/sessao.h"
#include "framework/grade.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QValidator>

namespace rh {

namespace {

// Picks the kind of search: a column of one of these types is compared as a number with >=, any
// other as upper-case text with LIKE.
bool ehInteiro(const Field &f)
{
    switch (f.type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

// Refuses nothing and only rewrites: typing abc leaves ABC in the box, in line with the Upper() in
// the statement.
class Maiusculas : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// Puts a backslash before backslash, % and _, so a typed wildcard matches itself: 50%_A becomes
// 50\%\_A. It must run before the outer % signs are added, or those would be escaped too.
QString escapaLike(const QString &s)
{
    QString r;
    for (const QChar c : s) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

bool fonteRestrita(const QString &fonte)
{
    const QString f = fonte.trimmed().toUpper();
    return f == QLatin1String("VORA_VW_SERVIDORES") || f == QLatin1String("ZENT_VW_SERVIDORES") ||
           f == QLatin1String("ZENT_VW_SETORES");
}

} // namespace

// A text search on NOME with the unit restriction, for columns COD and NOME of T, gives SELECT
// COD,NOME  FROM T WHERE CODUNIDADE=:PESQ_UNIDADE AND Upper(NOME) LIKE :PESQ_VALOR ORDER BY NOME.
// The caller must bind PESQ_UNIDADE exactly when restringeUnidade is true.
QString TfrmPesquisaTabelas::montaSql(const QStringList &campos, const QString &fonte, const QString &campo,
                                      bool inteiro, bool restringeUnidade)
{
    QString sql = QStringLiteral("SELECT ") + campos.join(QLatin1Char(',')) + QStringLiteral("  FROM ") + fonte;
    sql += restringeUnidade ? QStringLiteral(" WHERE CODUNIDADE=:PESQ_UNIDADE AND ") : QStringLiteral(" WHERE ");
    if (inteiro)
        sql += campo + QStringLiteral(">=:PESQ_VALOR");
    else
        sql += QStringLiteral("Upper(") + campo + QStringLiteral(") LIKE :PESQ_VALOR");
    sql += QStringLiteral(" ORDER BY ") + campo;
    return sql;
}

// Searches run on m_resultado, a second data set on the template's connection, so the template
// keeps its own statement.
TfrmPesquisaTabelas::TfrmPesquisaTabelas(DataSet &modelo, const QString &campoDefault, const QString &campoTexto,
                                         const QString &campoCodigo, const QString &titulo, const QString &fonte,
                                         QWidget *parent)
    : QDialog(parent), m_modelo(modelo), m_resultado(modelo.conexao()), m_default(campoDefault),
      m_campoTexto(campoTexto), m_campoCodigo(campoCodigo), m_fonte(fonte)
{
    setWindowTitle(QStringLiteral("Pesquisa - ") + titulo);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    resize(560, 380);

    if (!m_modelo.isOpen())
        m_modelo.open(); // its fields name the columns
    for (const Field &f : m_modelo.fields()) {
        if (f.index >= 0)
            m_campos << f;
    }
    // From here on a position in the combo is also a position in m_campos, so the list must keep
    // this order.
    std::sort(m_campos.begin(), m_campos.end(), [](const Field &a, const Field &b) { return a.index < b.index; });
    for (const Field &f : std::as_const(m_campos))
        m_resultado.defineField(f.name, f.title, f.flag);

    auto *v = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout();
    auto *c1 = new QVBoxLayout();
    c1->addWidget(new QLabel(QStringLiteral("No Campo:"), this));
    cbCampo = new QComboBox(this);
    c1->addWidget(cbCampo);
    auto *c2 = new QVBoxLayout();
    c2->addWidget(new QLabel(QStringLiteral("Pesquisar por:"), this));
    edValor = new QLineEdit(this);
    edValor->setValidator(new Maiusculas(edValor));
    c2->addWidget(edValor);
    topo->addLayout(c1);
    topo->addLayout(c2, 1);
    btnPesquisar = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QString(), this);
    btnPesquisar->setToolTip(QStringLiteral("Pesquisar"));
    // Enter is handled by eventFilter, so no button may act as the automatic default.
    btnPesquisar->setAutoDefault(false);
    topo->addWidget(btnPesquisar, 0, Qt::AlignBottom);
    v->addLayout(topo);
    gbResultado = new QGroupBox(QStringLiteral("Resultado da Pesquisa"), this);
    auto *gl = new QVBoxLayout(gbResultado);
    grade = new Grade(m_resultado, gbResultado);
    gl->addWidget(grade);
    v->addWidget(gbResultado, 1);
    auto *botoes = new QHBoxLayout();
    botoes->addStretch();
    btnEscolher = new QPushButton(QStringLiteral("  &Escolher  "), this);
    btnEscolher->setEnabled(false);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    for (QPushButton *b : {btnEscolher, btnCancelar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    v->addLayout(botoes);

    edValor->installEventFilter(this);
    grade->installEventFilter(this);
    conecta(btnPesquisar, &QPushButton::clicked, this, [this](auto &&...) { BtnPesquisarClick(); });
    conecta(btnEscolher, &QPushButton::clicked, this, [this](auto &&...) { BtnEscolherClick(); });
    conecta(btnCancelar, &QPushButton::clicked, this, [this](auto &&...) { reject(); });
    conecta(grade, &QAbstractItemView::doubleClicked, this, [this](auto &&...) {
        if (m_pesquisou)
            BtnEscolherClick();
    });
    conecta(edValor, &QLineEdit::textChanged, this, [this](auto &&...) { ajustaBotao(); });
    // activated comes only from the user's own choice, so filling the combo in ativacao does not
    // move the focus.
    conecta(cbCampo, &QComboBox::activated, this, [this](auto &&...) { edValor->setFocus(); });
}

bool TfrmPesquisaTabelas::primeiroInteiro() const { return !m_campos.isEmpty() && ehInteiro(m_campos.first()); }

// Null while the combo has no entry; otherwise a pointer into m_campos, valid as long as that list
// is unchanged.
const Field *TfrmPesquisaTabelas::campoSelecionado() const
{
    const int i = cbCampo->currentIndex();
    return i >= 0 && i < m_campos.size() ? &m_campos[i] : nullptr;
}

void TfrmPesquisaTabelas::ajustaBotao()
{
    btnPesquisar->setEnabled(!primeiroInteiro() || !edValor->text().isEmpty());
}

void TfrmPesquisaTabelas::ativacao()
{
    if (m_ativado)
        return; // the message below would otherwise come back with every activation
    m_ativado = true;
    edValor->setText(primeiroInteiro() ? QStringLiteral("0") : QString());
    cbCampo->clear();
    // The first entry added becomes current, so with an empty or unknown default the first column
    // stays selected.
    for (const Field &f : std::as_const(m_campos))
        cbCampo->addItem(f.title.isEmpty() ? f.name : f.title);
    if (!m_default.isEmpty()) {
        int i = 0;
        // Only the default is upper-cased here, so a match needs field names that are already in
        // upper case.
        while (i < m_campos.size() && m_campos[i].name != m_default.toUpper())
            ++i;
        if (i < m_campos.size()) {
            cbCampo->setCurrentIndex(i);
            edValor->setFocus();
        } else {
            Dialogos::instancia().informacao(
                QStringLiteral("CAMPO DEFAULT INVÁLIDO NA PESQUISA. INFORME SUPORTE TECNICO"));
        }
    }
    // Called directly because setText emits no textChanged when the text stays the same, as with
    // an empty box set to empty.
    ajustaBotao();
}

void TfrmPesquisaTabelas::BtnPesquisarClick()
{
    const Field *f = campoSelecionado();
    // The button's state is tested again because Enter in the value box gets here without a click.
    if (!f || !btnPesquisar->isEnabled())
        return;
    btnEscolher->setEnabled(true);
    QStringList nomes;
    for (const Field &c : std::as_const(m_campos))
        nomes << c.name;
    const bool inteiro = ehInteiro(*f);
    const bool restringe = !sessao().administrador() && fonteRestrita(m_fonte);
    m_resultado.close();
    m_resultado.clearParams();
    m_resultado.setSql(montaSql(nomes, m_fonte, f->name, inteiro, restringe));
    if (restringe)
        m_resultado.setParam(QStringLiteral("PESQ_UNIDADE"), sessao().CodUnidade);
    // Typing 120 lists the rows from 120 upwards in column order. Text that does not convert
    // counts as 0.
    if (inteiro) {
        bool ok = false;
        const qlonglong n = edValor->text().trimmed().toLongLong(&ok);
        m_resultado.setParam(QStringLiteral("PESQ_VALOR"), ok ? n : 0);
    } else {
        // Typing ana binds %ANA%, which matches anywhere in the column; an empty box binds %%,
        // which matches every non-null value.
        m_resultado.setParam(QStringLiteral("PESQ_VALOR"),
                             QLatin1Char('%') + escapaLike(edValor->text().toUpper()) + QLatin1Char('%'));
    }
    m_pesquisou = true;
    m_resultado.open();
    grade->setFocus();
}

// With no current result the dialog still accepts, with code 0 and an empty text.
void TfrmPesquisaTabelas::BtnEscolherClick()
{
    m_codigo = 0;
    m_texto.clear();
    if (m_resultado.isOpen() && !m_resultado.isEmpty()) {
        m_codigo = m_resultado.value(m_campoCodigo).toInt();
        if (!m_campoTexto.isEmpty())
            m_texto = m_resultado.value(m_campoTexto).toString();
    }
    accept();
}

bool TfrmPesquisaTabelas::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        protege([this] { ativacao(); });
    return QDialog::event(e);
}

bool TfrmPesquisaTabelas::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == edValor) {
        if (enter) {
            if (!edValor->text().isEmpty())
                protege([this] { BtnPesquisarClick(); });
            // Enter is consumed even when the box is empty, so it does not travel on to the
            // dialog.
            return true;
        }
        // On an integer column a printable key that is not a digit is dropped, the minus sign
        // included. Backspace and control keys pass, as their text is empty or not printable.
        const Field *f = campoSelecionado();
        if (f && ehInteiro(*f) && !k->text().isEmpty() && k->text().at(0).isPrint() && !k->text().at(0).isDigit())
            return true;
    } else if (o == grade && enter) {
        if (m_pesquisou)
            protege([this] { BtnEscolherClick(); });
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Leaves codigo and texto as they were when the user cancels. The early ativacao sets m_ativado,
// so the later window activation does not reset the box.
bool PesquisaTabela(int &codigo, QString &texto, DataSet &modelo, const QString &campoDefault,
                    const QString &campoTexto, const QString &campoCodigo, const QString &titulo, const QString &fonte,
                    QWidget *pai)
{
    TfrmPesquisaTabelas dlg(modelo, campoDefault, campoTexto, campoCodigo, titulo, fonte, pai);
    dlg.ativacao();
    const bool ok = Janelas::instancia().executa(&dlg) == QDialog::Accepted;
    if (ok) {
        codigo = dlg.codigo();
        texto = dlg.texto();
    }
    return ok;
}

} // namespace rh
