/*
 * Searches a caller's DataSet by one field and leaves the chosen row as its current row. The
 * dialog turns the field, the kind of match and the typed text into a SELECT with a bound value,
 * loads it into that same data set and shows the rows in a Grade. OK ends with the search still
 * loaded, while the Fechar button and Esc load the caller's statement again before closing. The
 * field list is rebuilt at each activation and after each message, which also selects the first
 * field again.
 */
#include "framework/pesquisapadrao.h"

#include "data/dataset.h"
#include "data/dberro.h"
#include "framework/grade.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rh {

namespace {

// Window heights for an empty result, for the closed details area and for the open one. The top
// panel takes 158 - 8 = 150 and the bottom margin 6, so the open window leaves 350 - 156 = 194 for
// the grid.
constexpr int kAlturaSemResultado = 158;
constexpr int kAlturaRecolhida = 178;
constexpr int kAlturaExpandida = 350;
constexpr int kLargura = 560;

// The two captions are also the state of the details area: the click handlers compare the button's
// text with them to know whether the grid is open.
const QString &textoMais()
{
    static const QString s = QStringLiteral("Mais Detalhes >>>");
    return s;
}
const QString &textoMenos()
{
    static const QString s = QStringLiteral("Mais Detalhes <<<");
    return s;
}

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

bool ehTexto(const Field &f) { return f.type == QMetaType::QString; }

// LIKE treats \ % _ as special; the typed text must match itself.
QString escapaLike(const QString &s)
{
    QString r;
    r.reserve(s.size() + 4);
    for (const QChar c : s) {
        // The backslash goes in front of the character, so 50%_a becomes 50\%\_a and a typed
        // backslash is doubled.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

} // namespace

// Builds the comparison for one field and the value bound to it. The typed text goes only into the
// parameter, never into the SQL, and a text that does not fit the field's type gives nullopt,
// which the dialog reports as an invalid value. The kind of match and the case option count for
// text fields only.
std::optional<ConsultaPesquisa> condicaoPesquisa(const Field &campo, TipoPesquisa tipo, bool diferenciar,
                                                 const QString &valor)
{
    const QString c = campo.origem();
    const QString p = QLatin1Char(':') + parametroPesquisa();
    ConsultaPesquisa r;
    QVariant v;
    if (campo.isDate()) {
        if (campo.type == QMetaType::QTime) {
            // Seconds are optional: 08:30 fails the first format and is read by the second as
            // 08:30:00.
            QTime t = QTime::fromString(valor.trimmed(), QStringLiteral("hh:mm:ss"));
            if (!t.isValid())
                t = QTime::fromString(valor.trimmed(), QStringLiteral("hh:mm"));
            if (!t.isValid())
                return std::nullopt;
            v = t;
        } else {
            // The full form is tried first and a day without a time gets 00:00. For a QDate field
            // only the day is bound, so a time typed with it is dropped.
            QDateTime dt = QDateTime::fromString(valor.trimmed(), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
            if (!dt.isValid()) {
                const QDate d = QDate::fromString(valor.trimmed(), QStringLiteral("dd/MM/yyyy"));
                if (!d.isValid())
                    return std::nullopt;
                dt = QDateTime(d, QTime(0, 0), Qt::UTC);
            }
            v = campo.type == QMetaType::QDate ? QVariant(dt.date()) : QVariant(dt);
        }
        r.sql = c + QStringLiteral(" = ") + p;
    } else if (ehInteiro(campo)) {
        // Integer types are tested before isNumber, so 12,5 is refused here while a decimal field
        // accepts it. Empty text fails as well.
        bool ok = false;
        const qlonglong n = valor.trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        v = n;
        r.sql = c + QStringLiteral(" = ") + p;
    } else if (campo.isNumber()) {
        QString t = valor.trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        t.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        v = t; // exact decimal text
        r.sql = c + QStringLiteral(" = ") + p;
    } else if (ehTexto(campo)) {
        // Unless case matters, the database puts both sides in upper case. With ana typed,
        // Aproximada binds ana% and finds ANA PAULA, while QueContem binds %ana% and also finds
        // JULIANA. Empty text binds % or %%, which matches any value that is not null.
        switch (tipo) {
        case TipoPesquisa::Exata:
            v = valor;
            r.sql = diferenciar ? c + QStringLiteral(" = ") + p
                                : QStringLiteral("UPPER(%1) = UPPER(%2)").arg(c, p);
            break;
        case TipoPesquisa::Aproximada:
            v = escapaLike(valor) + QLatin1Char('%');
            r.sql = diferenciar ? c + QStringLiteral(" LIKE ") + p
                                : QStringLiteral("UPPER(%1) LIKE UPPER(%2)").arg(c, p);
            break;
        case TipoPesquisa::QueContem:
            v = QLatin1Char('%') + escapaLike(valor) + QLatin1Char('%');
            r.sql = diferenciar ? c + QStringLiteral(" LIKE ") + p
                                : QStringLiteral("UPPER(%1) LIKE UPPER(%2)").arg(c, p);
            break;
        }
    } else {
        v = valor;
        r.sql = c + QStringLiteral(" = ") + p;
    }
    // The key has no colon; the colon belongs only to the placeholder in the SQL text.
    r.params.insert(parametroPesquisa(), v);
    return r;
}

// Wraps the condition in a complete SELECT sorted by the searched field. filtroFixo is put
// directly in front of the condition, so it must be empty or end with its own connective, as in
// "ATIVO = 1 AND ". fonte and listaCampos also enter the text as they are; a blank listaCampos
// selects all columns and a limite of 0 or less adds no LIMIT.
std::optional<ConsultaPesquisa> montaPesquisa(const Field &campo, TipoPesquisa tipo, bool diferenciar,
                                              const QString &valor, const QString &listaCampos, const QString &fonte,
                                              const QString &filtroFixo, int limite)
{
    auto cond = condicaoPesquisa(campo, tipo, diferenciar, valor);
    if (!cond)
        return std::nullopt;
    QString sql = QStringLiteral("SELECT ") + (listaCampos.trimmed().isEmpty() ? QStringLiteral("*") : listaCampos) +
                  QStringLiteral(" FROM ") + fonte + QStringLiteral(" WHERE ") + filtroFixo + cond->sql +
                  QStringLiteral(" ORDER BY ") + campo.origem();
    if (limite > 0)
        sql += QStringLiteral(" LIMIT %1").arg(limite);
    // The same object goes back with the full statement in place of the bare condition, so the
    // parameter stays with it.
    cond->sql = sql;
    return cond;
}

// ---------------------------------------------------------------------------------------------
TFpesqPadrao::TFpesqPadrao(DataSet &ds, const QString &sql, const QString &titulo, const QString &filtroFixo,
                           const QString &listaCampos, const QString &fonte, int limite, QWidget *parent)
    : QDialog(parent), m_ds(ds), m_sql(sql), m_filtroFixo(filtroFixo), m_listaCampos(listaCampos), m_fonte(fonte),
      m_limite(limite)
{
    setWindowTitle(QStringLiteral("Localizar - ") + titulo);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    auto *topo = new QWidget(this);
    topo->setFixedHeight(kAlturaSemResultado - 8);
    auto *g = new QGridLayout(topo);
    g->setContentsMargins(8, 6, 8, 2);
    g->setVerticalSpacing(2);
    g->addWidget(new QLabel(QStringLiteral("Localizar por:"), topo), 0, 0);
    cbCampos = new QComboBox(topo);
    g->addWidget(cbCampos, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Valor para pesquisa:"), topo), 0, 1);
    edValor = new QLineEdit(topo);
    g->addWidget(edValor, 1, 1);
    gbTipo = new QGroupBox(QStringLiteral("Tipo"), topo);
    auto *ht = new QHBoxLayout(gbTipo);
    ht->setContentsMargins(6, 2, 6, 2);
    rbExata = new QRadioButton(QStringLiteral("Exata"), gbTipo);
    rbAproximada = new QRadioButton(QStringLiteral("Aproximada "), gbTipo);
    rbContem = new QRadioButton(QStringLiteral("Que contém"), gbTipo);
    ht->addWidget(rbExata);
    ht->addWidget(rbAproximada);
    ht->addWidget(rbContem);
    g->addWidget(gbTipo, 2, 0, 1, 2);
    chkMaiusculas = new QCheckBox(QStringLiteral("Diferenciar Maiúsculas e Minúsculas"), topo);
    g->addWidget(chkMaiusculas, 3, 0, 1, 2);
    btnDetalhes = new QPushButton(textoMais(), topo);
    btnDetalhes->setEnabled(false);
    g->addWidget(btnDetalhes, 4, 0, Qt::AlignLeft);
    auto *botoes = new QVBoxLayout();
    botoes->setSpacing(3);
    btnLocalizar = new QPushButton(QStringLiteral("&Localizar"), topo);
    btnProxima = new QPushButton(QStringLiteral("Proxima"), topo);
    btnProxima->setShortcut(QKeySequence(Qt::Key_F3));
    btnProxima->setEnabled(false);
    btnOK = new QPushButton(QStringLiteral("OK"), topo);
    btnFechar = new QPushButton(QStringLiteral("&Fechar"), topo);
    // Without this, Enter could press one of these buttons by itself; what Enter does is decided
    // in eventFilter instead.
    for (QPushButton *b : {btnLocalizar, btnProxima, btnOK, btnFechar}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
        botoes->addWidget(b);
    }
    btnDetalhes->setAutoDefault(false);
    botoes->addStretch();
    g->addLayout(botoes, 0, 2, 5, 1);
    g->setColumnStretch(1, 1);

    // The grid works on the caller's own data set, so moving in it moves the caller's current row.
    // The rule hides the fields that ativacao does not offer for searching.
    grade = new Grade(ds, this);
    grade->setOcultar([](const Field &f) { return !f.pesquisavel(); });
    grade->installEventFilter(this);
    edValor->installEventFilter(this);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 6);
    v->setSpacing(0);
    // Keeps the layout from imposing its own size limits on the window, whose height is set by
    // setFixedSize as the grid opens and closes.
    v->setSizeConstraint(QLayout::SetNoConstraint);
    v->addWidget(topo);
    auto *margem = new QHBoxLayout();
    margem->setContentsMargins(8, 0, 8, 0);
    margem->addWidget(grade);
    v->addLayout(margem, 1);
    grade->setVisible(false);
    setFixedSize(kLargura, kAlturaRecolhida);

    // "C0NSULTA" is written with a zero by the windows that use these titles.
    if (titulo == QStringLiteral("C0NSULTA INSTITUIÇÃO") || titulo == QStringLiteral("C0NSULTA ÁREA") ||
        titulo == QStringLiteral("CONSULTA PROCESSOS"))
        rbContem->setChecked(true);
    else
        rbAproximada->setChecked(true);

    conecta(btnLocalizar, &QPushButton::clicked, this, [this](auto &&...) { BtnLocalizarClick(); });
    conecta(btnProxima, &QPushButton::clicked, this, [this](auto &&...) { BtnProximaClick(); });
    conecta(btnOK, &QPushButton::clicked, this, [this](auto &&...) { BtnOKClick(); });
    conecta(btnFechar, &QPushButton::clicked, this, [this](auto &&...) { BtnFecharClick(); });
    conecta(btnDetalhes, &QPushButton::clicked, this, [this](auto &&...) { BtnDetalhesClick(); });
    conecta(grade, &QAbstractItemView::doubleClicked, this, [this](auto &&...) { BtnOKClick(); });
    conecta(cbCampos, &QComboBox::activated, this, [this](auto &&...) { aoEscolherCampo(); });

    // Fills the field list now, so the dialog has a selected field before it is first activated.
    ativacao();
}

QString TFpesqPadrao::campoSelecionado() const
{
    const int i = cbCampos->currentIndex();
    // m_campos runs parallel to the combo box, entry by entry. With no searchable field the index
    // is -1 and the answer is an empty name, which callers test for.
    return i >= 0 && i < m_campos.size() ? m_campos[i] : QString();
}

TipoPesquisa TFpesqPadrao::tipo() const
{
    if (rbExata->isChecked())
        return TipoPesquisa::Exata;
    if (rbContem->isChecked())
        return TipoPesquisa::QueContem;
    return TipoPesquisa::Aproximada;
}

void TFpesqPadrao::ativacao()
{
    // Combo box and m_campos are cleared and filled together to keep their indexes equal. The
    // typed value is left alone, but the selection goes back to the first field.
    cbCampos->clear();
    m_campos.clear();
    for (const Field &f : m_ds.fields()) {
        if (f.pesquisavel()) {
            cbCampos->addItem(f.title.isEmpty() ? f.name : f.title);
            m_campos << f.name;
        }
    }
    cbCampos->setCurrentIndex(m_campos.isEmpty() ? -1 : 0);
    // Must follow setCurrentIndex, since it reads the selected field.
    ajustaTipo();
    edValor->setFocus();
}

void TFpesqPadrao::ajustaTipo()
{
    const QString n = campoSelecionado();
    // The kind of match is open only for text fields, as condicaoPesquisa ignores it for the
    // others.
    gbTipo->setEnabled(!n.isEmpty() && m_ds.hasField(n) && ehTexto(m_ds.field(n)));
}

void TFpesqPadrao::aoEscolherCampo()
{
    edValor->clear();
    edValor->setFocus();
    ajustaTipo();
}

// tipo 0 is a warning, 1 an error and any other value plain information.
void TFpesqPadrao::mensagem(int tipo, const QString &texto)
{
    Dialogos &d = Dialogos::instancia();
    if (tipo == 0)
        d.aviso(texto);
    else if (tipo == 1)
        d.erro(texto);
    else
        d.informacao(texto);
    // Back from a message box the dialog is active again.
    ativacao();
}

// Checks the input, loads the search into the caller's data set and then adjusts the window to the
// result. Input refused before the try block leaves the data set untouched, so earlier results
// stay on screen.
void TFpesqPadrao::BtnLocalizarClick()
{
    const QString nome = campoSelecionado();
    if (nome.isEmpty())
        return;
    const QString valor = edValor->text();
    // An empty value is stopped here for an exact search only. With the other kinds it lists the
    // rows of a text field, while number and date fields refuse it in montaPesquisa.
    if (valor.isEmpty() && tipo() == TipoPesquisa::Exata) {
        mensagem(0, QStringLiteral("Digite algum valor para pesquisa."));
        return;
    }
    const Field campo = m_ds.field(nome);
    const auto consulta =
        montaPesquisa(campo, tipo(), chkMaiusculas->isChecked(), valor, m_listaCampos, m_fonte, m_filtroFixo, m_limite);
    if (!consulta) {
        mensagem(1, QStringLiteral("Valor inválido!"));
        return;
    }
    try {
        // The statement is replaced while the data set is closed, and the parameters are set after
        // it because they belong to the new text.
        m_ds.close();
        m_ds.setSql(consulta->sql);
        for (auto it = consulta->params.begin(); it != consulta->params.end(); ++it)
            m_ds.setParam(it.key(), it.value());
        m_ds.open();
    } catch (const DbError &) {
        mensagem(1, QStringLiteral("Valor inválido!"));
        return;
    }
    if (m_ds.isEmpty()) {
        grade->setVisible(false);
        setFixedSize(kLargura, kAlturaSemResultado);
        // The caption goes back to the closed state, so the next search that finds rows opens the
        // grid again.
        btnDetalhes->setText(textoMais());
        btnProxima->setEnabled(false);
        btnDetalhes->setEnabled(false);
        mensagem(2, QStringLiteral("A pesquisa não encontrou ocorrências!"));
        return;
    }
    btnProxima->setEnabled(true);
    btnDetalhes->setEnabled(true);
    grade->aplicaColunas();
    grade->resizeColumnsToContents();
    // BtnDetalhesClick toggles, so it is called only while the grid is closed; otherwise a second
    // search would hide its own results.
    if (btnDetalhes->text() == textoMais())
        BtnDetalhesClick();
    // With the focus in the grid, Enter accepts the current row through eventFilter.
    grade->setFocus();
}

void TFpesqPadrao::BtnProximaClick()
{
    if (!m_ds.eof())
        m_ds.next();
    // eof is tested again because next() may have just reached it, so the question comes with that
    // same click. After a No the data set stays at the end and the next click asks again without
    // moving.
    if (m_ds.eof() &&
        Dialogos::instancia().pergunta(QStringLiteral("Não há mais registros. Deseja voltar ao início?"),
                                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        m_ds.first();
}

void TFpesqPadrao::BtnDetalhesClick()
{
    if (btnDetalhes->text() == textoMais()) {
        // The window grows before the grid appears, and below the grid is hidden before the window
        // shrinks, so the grid is not squeezed into the short height.
        setFixedSize(kLargura, kAlturaExpandida);
        grade->setVisible(true);
        btnDetalhes->setText(textoMenos());
    } else {
        grade->setVisible(false);
        setFixedSize(kLargura, kAlturaRecolhida);
        btnDetalhes->setText(textoMais());
    }
}

void TFpesqPadrao::BtnOKClick()
{
    if (!m_ds.isOpen() || m_ds.isEmpty()) {
        mensagem(0, QStringLiteral("Atenção! É necessário escolher um ítem."));
        return;
    }
    // Nothing is copied out: the caller reads the choice from the data set's current row, which
    // stays on the search's rows.
    accept();
}

void TFpesqPadrao::BtnFecharClick()
{
    m_ds.close();
    m_ds.setSql(m_sql);
    m_ds.open();
    // The base class is named on purpose: a plain reject() would call the override below, which
    // calls this method again without end. If reopening throws, this line is not reached and the
    // dialog stays open.
    QDialog::reject();
}

void TFpesqPadrao::reject()
{
    // Esc acts as "&Fechar".
    protege([this] { BtnFecharClick(); });
}

void TFpesqPadrao::closeEvent(QCloseEvent *e)
{
    // The close box leaves the caller's data set as it is.
    e->accept();
    // QDialog's own handler would call reject() and so reload m_sql. done() ends the dialog
    // without that, and after a search the data set keeps the search's statement and rows.
    done(QDialog::Rejected);
}

bool TFpesqPadrao::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        protege([this] { ativacao(); });
    return QDialog::event(e);
}

// Handles key presses in the value box and the grid; returning true swallows the key, so Enter
// does not travel on to the dialog even when it has nothing to do.
bool TFpesqPadrao::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == edValor) {
        if (enter) {
            if (!edValor->text().isEmpty())
                protege([this] { BtnLocalizarClick(); });
            return true;
        }
        const QString n = campoSelecionado();
        // Keys without printable text, such as arrows and Backspace, pass, while a comma or a
        // minus sign is dropped. Pasted text is not seen here and is checked by condicaoPesquisa.
        if (!n.isEmpty() && m_ds.hasField(n) && m_ds.field(n).isNumber() && !k->text().isEmpty() &&
            k->text().at(0).isPrint() && !k->text().at(0).isDigit())
            return true; // numbers: digits only
    } else if (o == grade && enter) {
        // With no row to accept, Enter is swallowed in silence, whereas the OK button and a double
        // click show the warning from BtnOKClick.
        if (m_ds.isOpen() && !m_ds.isEmpty())
            protege([this] { BtnOKClick(); });
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// sql is the statement put back when the user gives up, not the one searched with. True means ds
// is open on the chosen row of the search, so the caller must read that row before loading
// anything else into ds.
bool PesquisaPadrao(DataSet &ds, const QString &sql, const QString &titulo, const QString &filtroFixo,
                    const QString &listaCampos, const QString &fonte, int limite, QWidget *pai)
{
    TFpesqPadrao dlg(ds, sql, titulo, filtroFixo, listaCampos, fonte, limite, pai);
    return Janelas::instancia().executa(&dlg) == QDialog::Accepted;
}

} // namespace rh
