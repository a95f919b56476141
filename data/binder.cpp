/*
 * Keeps form widgets and the current row of a DataSet in step, in both directions. Binding a
 * widget creates a record with three closures, which show the field, write it back and switch
 * editing on or off, and then loads it. Signals of the data set reload the records or change their
 * state; a widget's own signal goes through aoMudarWidget, which marks the record as edited and
 * tries a lenient write. Before a post the edited records are written again in strict mode, where
 * a refused text throws. The flags m_carregando and m_gravando stop each direction from setting
 * off the other.
 */
#include "data/binder.h"
#include "data/somenteleitura.h"

#include "data/dataset.h"
#include "data/dberro.h"
#include "platform/decimal/decimal.h"
#include "platform/dialogs/dialogos.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QValidator>

namespace rh {

namespace {

// Control characters (a NUL, a tab or a line break pasted from elsewhere) have no place in
// a one-line value, and only tabs and line breaks in a memo: they are taken out, and the
// user is told, instead of reaching the database, which would cut the value at a NUL.
QString semControles(const QString &t, bool memo, bool *mudou)
{
    QString r;
    r.reserve(t.size());
    *mudou = false;
    for (const QChar c : t) {
        // C0 controls and DEL; C1 characters are left alone (they come with text decoded
        // in the wrong code page, which is no reason to change it here).
        const bool controle = c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::LineSeparator ||
                              c == QChar::ParagraphSeparator;
        // A pasted "a<tab>b" becomes "ab" in a one-line box and stays whole in a memo. A carriage
        // return and the Unicode separators go in both cases.
        if (controle && !(memo && (c == QLatin1Char('\n') || c == QLatin1Char('\t')))) {
            *mudou = true;
            continue;
        }
        r += c;
    }
    return r;
}

QString textoControlesRetirados(const QString &titulo)
{
    return QStringLiteral("Caracteres de controle (como tabulações, quebras de linha ou o caractere nulo) foram "
                          "retirados do campo %1.")
        .arg(titulo);
}

} // namespace

namespace {

// Letters change case as they are typed (cursor kept).
class ValidadorCaixa : public QValidator
{
public:
    ValidadorCaixa(bool maiusculas, QObject *parent) : QValidator(parent), m_maiusculas(maiusculas) {}
    State validate(QString &input, int &) const override
    {
        // QLineEdit takes over the text a validator rewrites, and answering Acceptable means that
        // no key is refused.
        input = m_maiusculas ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    bool m_maiusculas;
};

// Marks the extra item holding a stored value that is not among the list's items.
constexpr int kForaDaLista = Qt::UserRole + 41;

// Chooses between the two number paths: these types are read as a 64-bit integer, while another
// numeric field goes through Decimal.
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

// What the date box displays when nothing is typed: ten characters, with blanks where the digits
// go. It must match the input mask set in data().
const QString &mascaraVazia()
{
    static const QString s = QStringLiteral("  /  /    ");
    return s;
}

QString textoDoCampo(const DataSet &ds, const QString &campo)
{
    const QVariant v = ds.value(campo);
    if (v.isNull())
        return {};
    const Field &f = ds.field(campo);
    if (f.isNumber() && !ehInteiro(f)) {
        // The field's scale is used when it has room for all the value's decimals. With a scale of
        // 2, a value of scale 0 is asked for with 2 places, but one of scale 4 is asked for with
        // -1 instead of a scale too small for it. A value Decimal cannot take falls through to its
        // plain text.
        if (const auto d = Decimal::deVariant(v))
            return d->textoBr(f.scale >= 0 && f.scale >= d->escala() ? f.scale : -1);
    }
    if (f.isNumber())
        return v.toString();
    return ds.asString(campo);
}

// The field value of a typed text; ok=false when the text is not a value of the field.
QVariant valorDeTexto(const Field &f, const QString &t, bool *ok)
{
    *ok = true;
    // A text of spaces alone counts as empty, so it becomes null with ok left true, in text fields
    // too.
    if (t.trimmed().isEmpty())
        return {};
    if (ehInteiro(f)) {
        // Fails for a lone "-" and for a number beyond 64 bits; the caller then decides whether to
        // wait for more typing or to refuse it.
        const qlonglong n = t.trimmed().toLongLong(ok);
        return *ok ? QVariant(n) : QVariant();
    }
    if (f.isNumber()) {
        const auto d = Decimal::deTextoBr(t);
        *ok = d.has_value();
        return d ? QVariant::fromValue(*d) : QVariant();
    }
    return t;
}

QDate comoData(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

// Equality across types, since a list's code and the stored value may differ in type: the integer
// 1 equals the text "1". Null equals null and nothing else, so an empty text differs from null.
// Once either side is a Decimal both are compared as decimals, and a side that does not convert
// makes them unequal.
bool iguaisComoValor(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const QMetaType dec = QMetaType::fromType<Decimal>();
    if (a.metaType() == dec || b.metaType() == dec) {
        const auto da = Decimal::deVariant(a), db = Decimal::deVariant(b);
        return da && db && *da == *db;
    }
    return a.toString() == b.toString();
}

// Selects the item holding `v`, adding a marked extra item when no item holds it.
void mostraNaLista(QComboBox *w, const QVariant &v, const QString &textoExtra)
{
    // Removes the extra item left by an earlier row, so that these do not pile up. It goes
    // backwards because removing an item shifts the ones after it.
    for (int i = w->count() - 1; i >= 0; --i) {
        if (w->itemData(i, kForaDaLista).toBool())
            w->removeItem(i);
    }
    if (v.isNull()) {
        w->setCurrentIndex(-1);
        return;
    }
    for (int i = 0; i < w->count(); ++i) {
        if (iguaisComoValor(w->itemData(i), v)) {
            w->setCurrentIndex(i);
            return;
        }
    }
    // The mark is part of the shown text alone; the item's data is the stored value itself, so
    // writing this item back finds the field equal and changes nothing.
    w->addItem(textoExtra + Binder::marcaForaDaLista(), v);
    w->setItemData(w->count() - 1, true, kForaDaLista);
    w->setCurrentIndex(w->count() - 1);
}

} // namespace

QString Binder::marcaForaDaLista() { return QStringLiteral(" (fora da lista)"); }

Binder::Binder(DataSet &ds, QObject *parent) : QObject(parent), m_ds(&ds)
{
    connect(m_ds, &DataSet::estadoMudou, this, [this] { aplicaEstado(); });
    connect(m_ds, &DataSet::linhaAtualMudou, this, [this] { carregaTodos(); });
    connect(m_ds, &DataSet::afterOpen, this, [this] { carregaTodos(); });
    connect(m_ds, &DataSet::afterCancel, this, [this] { carregaTodos(); });
    // The row now holds what was typed, so nothing is pending. The widgets are not reloaded here.
    connect(m_ds, &DataSet::afterPost, this, [this] {
        for (auto &l : m_ligacoes)
            l->editado = false;
    });
    // A change made by other code reloads the widgets of that field. One that comes from escreve
    // is skipped, because the widget already shows it.
    connect(m_ds, &DataSet::valorMudou, this, [this](const QString &campo) {
        if (m_gravando)
            return;
        for (auto &l : m_ligacoes) {
            if (l->campo == campo.toUpper())
                protege([&] { carrega(*l); });
        }
    });
    // Pending text reaches the row before every post, whoever posts; a refused text
    // stops the post.
    m_ds->adicionaAntesDePostar(this, [this] { antesDePostar(); });
}

Binder::~Binder() = default;

// Each record is allocated on its own, so the reference returned here and the pointers kept by the
// signal handlers stay valid when the vector grows. A destroyed widget leaves its record behind
// with a null pointer, which the loops over the records test for.
Binder::Ligacao &Binder::adiciona(QObject *w, const QString &campo)
{
    auto l = std::make_unique<Ligacao>();
    l->widget = w;
    l->campo = campo.toUpper();
    m_ligacoes.push_back(std::move(l));
    return *m_ligacoes.back();
}

bool Binder::editado(QWidget *w) const
{
    for (const auto &l : m_ligacoes) {
        if (l->widget == w)
            return l->editado;
    }
    return false;
}

void Binder::aoMudarWidget(Ligacao *l)
{
    if (m_carregando || !m_ds->editando() || !l->widget)
        return;
    // Marked before the write, so a text the lenient write passes over, such as "31/0" in a date
    // box, is still pending when gravaTodos runs in strict mode.
    l->editado = true;
    protege([&] { l->grava(false); });
}

void Binder::escreve(const QString &campo, const QVariant &v)
{
    // The field's own change signal must not reload the widget being typed in.
    m_gravando = true;
    // If setValue throws and the flag stayed on, later changes made by other code would no longer
    // reach the widgets.
    try {
        m_ds->setValue(campo, v);
    } catch (...) {
        m_gravando = false;
        throw;
    }
    m_gravando = false;
}

void Binder::carrega(Ligacao &l)
{
    if (!l.widget)
        return;
    // The earlier value is put back instead of false, so that a load inside another one leaves the
    // outer load still marked.
    const bool antes = m_carregando;
    m_carregando = true;
    try {
        l.carrega();
    } catch (...) {
        m_carregando = antes;
        throw;
    }
    m_carregando = antes;
    // Cleared after the load has succeeded: the widget now shows the row's own value, so there is
    // nothing to write back.
    l.editado = false;
    const bool editavel = m_ds->editando() && !(m_ds->hasField(l.campo) && m_ds->field(l.campo).readOnly);
    l.habilita(editavel);
}

// A pending text that never reached the row is lost here, replaced by the row's value. That is
// what a cancel or a move to another row needs.
void Binder::carregaTodos()
{
    for (auto &l : m_ligacoes)
        protege([&] { carrega(*l); });
}

// Changes editability without reloading, so a text still being typed survives a change of state.
void Binder::aplicaEstado()
{
    for (auto &l : m_ligacoes) {
        if (!l->widget)
            continue;
        const bool editavel = m_ds->editando() && !(m_ds->hasField(l->campo) && m_ds->field(l->campo).readOnly);
        l->habilita(editavel);
    }
}

void Binder::gravaTodos()
{
    if (!m_ds->editando())
        return;
    // Not wrapped in protege, unlike the loads: the first refused text throws out to whoever
    // called, and the widgets after it stay unwritten. The edited marks stay on until the post or
    // the next load; a repeated call finds equal values and writes nothing.
    for (auto &l : m_ligacoes) {
        if (l->widget && l->editado)
            l->grava(true);
    }
}

void Binder::antesDePostar() { gravaTodos(); }

QLineEdit *Binder::texto(QLineEdit *w, const QString &campo, Caixa caixa)
{
    Ligacao &l = adiciona(w, campo);
    // Set before the first load, which adds a number validator just when the box has none, so a
    // chosen letter case takes precedence.
    if (caixa != Caixa::Normal)
        w->setValidator(new ValidadorCaixa(caixa == Caixa::Maiusculas, w));
    const QString nome = l.campo;
    l.carrega = [this, w, nome] {
        if (!m_ds->hasField(nome))
            return;
        const Field &f = m_ds->field(nome);
        // Set on each load because the field is looked up anew each time; 32767 is QLineEdit's own
        // default limit.
        w->setMaxLength(f.size > 0 && f.type == QMetaType::QString ? f.size : 32767);
        // The patterns check the shape alone and must accept unfinished input, such as "-" or
        // "1.234,". Whether the text is a number is decided by valorDeTexto.
        if (!w->validator()) {
            if (ehInteiro(f))
                w->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*")), w));
            else if (f.isNumber())
                w->setValidator(
                    new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[\\d.]*,?\\d*")), w));
        }
        if (f.isNumber())
            w->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const QString t = m_ds->isOpen() ? textoDoCampo(*m_ds, nome) : QString();
        // setText moves the cursor to the end, so a box that already shows the right text is left
        // untouched.
        if (w->text() != t)
            w->setText(t);
    };
    l.grava = [this, w, nome](bool estrito) {
        if (!m_ds->editando())
            return;
        const Field &f = m_ds->field(nome);
        bool mudou = false;
        const QString limpo = semControles(w->text(), false, &mudou);
        if (mudou) {
            // Setting the cleaned text writes it (textChanged) before the user is told.
            w->setText(limpo);
            Dialogos::instancia().aviso(textoControlesRetirados(f.title));
            return;
        }
        bool ok = true;
        const QVariant v = valorDeTexto(f, w->text(), &ok);
        if (!ok) {
            // While typing, a partial number is not written; before a post it is refused.
            if (estrito)
                throw ErroValidacao(QStringLiteral("'%1' não é um valor válido para %2.").arg(w->text(), f.title));
            return;
        }
        // Compared as values and not as typed: "007" over a stored 7 is no change, so the row is
        // not touched.
        if (iguaisComoValor(v, m_ds->value(nome)))
            return;
        escreve(nome, v);
    };
    l.habilita = [w](bool e) { defineSomenteLeitura(w, !e); };
    Ligacao *pl = &l;
    // textChanged also fires when code sets the text, unlike textEdited, so a window's own setText
    // is written too. Loads are filtered out by m_carregando.
    connect(w, &QLineEdit::textChanged, this, [this, pl] { aoMudarWidget(pl); });
    carrega(l);
    return w;
}

// Null comes back both for an empty box and for a bad date, so the caller must look at ok. "  /  /
// " gives null with ok true, "31/02/2024" gives null with ok false, and "05/03/2024" gives 5 March
// 2024.
QVariant Binder::valorDeData(const QString &texto, bool *ok)
{
    QString digitos = texto;
    digitos.remove(QLatin1Char('/')).remove(QLatin1Char(' '));
    if (digitos.isEmpty()) {
        *ok = true;
        return {};
    }
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    *ok = d.isValid();
    return d.isValid() ? QVariant(d) : QVariant();
}

QLineEdit *Binder::data(QLineEdit *w, const QString &campo)
{
    Ligacao &l = adiciona(w, campo);
    w->setInputMask(QStringLiteral("99/99/9999; "));
    const QString nome = l.campo;
    l.carrega = [this, w, nome] {
        const QVariant v = m_ds->isOpen() && m_ds->hasField(nome) ? m_ds->value(nome) : QVariant();
        QString t = mascaraVazia();
        if (!v.isNull()) {
            const QDate d = comoData(v);
            if (d.isValid())
                t = d.toString(QStringLiteral("dd/MM/yyyy"));
        }
        // displayText keeps the blanks of the mask, which text() strips, so it can be compared
        // with the ten characters of t.
        if (w->displayText() != t)
            w->setText(t);
    };
    l.grava = [this, w, nome](bool estrito) {
        if (!m_ds->editando())
            return;
        bool ok = false;
        const QVariant v = valorDeData(w->displayText(), &ok);
        if (!ok) {
            // While typing, an incomplete date is not written; before a post it is refused.
            if (estrito)
                throw ErroValidacao(QStringLiteral("'%1' não é uma data válida.").arg(w->displayText()));
            return;
        }
        const QVariant atual = m_ds->value(nome);
        if (atual.isNull() && v.isNull())
            return;
        if (!atual.isNull() && !v.isNull() && comoData(atual) == v.toDate())
            return; // the time of day a stored value may carry is kept
        escreve(nome, v); // a day; the data set makes it the column's kind
    };
    l.habilita = [w](bool e) { defineSomenteLeitura(w, !e); };
    Ligacao *pl = &l;
    connect(w, &QLineEdit::textChanged, this, [this, pl] { aoMudarWidget(pl); });
    carrega(l);
    return w;
}

// Common body of lookup, fixo and codigos. The items come first, then the signal, then the load: a
// load before the filling would find no item and mark each stored value as outside the list.
QComboBox *Binder::lista(QComboBox *w, const QString &campo, std::function<void()> preenche)
{
    Ligacao &l = adiciona(w, campo);
    w->setEditable(false);
    const QString nome = l.campo;
    {
        const bool antes = m_carregando;
        m_carregando = true;
        preenche();
        m_carregando = antes;
    }
    l.carrega = [this, w, nome] {
        const QVariant v = m_ds->isOpen() && m_ds->hasField(nome) ? m_ds->value(nome) : QVariant();
        mostraNaLista(w, v, v.toString());
    };
    l.grava = [this, w, nome](bool) {
        if (!m_ds->editando())
            return;
        // No selection is written as null. The marked extra item carries the stored value, so it
        // compares equal and is not written.
        const QVariant v = w->currentIndex() >= 0 ? w->currentData() : QVariant();
        if (iguaisComoValor(v, m_ds->value(nome)))
            return;
        escreve(nome, v);
    };
    l.habilita = [w](bool e) { defineSomenteLeitura(w, !e); };
    Ligacao *lig = &l;
    connect(w, &QComboBox::currentIndexChanged, this, [this, lig] { aoMudarWidget(lig); });
    carrega(l);
    return w;
}

QComboBox *Binder::lookup(QComboBox *w, const QString &campo, DataSet &lista, const QString &campoChave,
                          const QString &campoTexto)
{
    DataSet *pl = &lista;
    auto preenche = [w, pl, campoChave, campoTexto] {
        w->clear();
        if (pl->isOpen()) {
            // Reads each row by its index, so the list's current row does not move.
            for (int r = 0; r < pl->recordCount(); ++r)
                w->addItem(pl->value(r, campoTexto).toString(), pl->value(r, campoChave));
        }
    };
    this->lista(w, campo, preenche);
    // lista has just appended its record, so the last one is this widget's.
    Ligacao *lig = m_ligacoes.back().get();
    connect(pl, &DataSet::afterOpen, this, [this, preenche, lig] {
        // Clearing and refilling changes the current index, since a combo box selects the first
        // item added to it. Without the flag, reopening the list during an edit would write that
        // item into the field. The load afterwards selects the row's value again.
        const bool antes = m_carregando;
        m_carregando = true;
        preenche();
        m_carregando = antes;
        protege([&] { carrega(*lig); });
    });
    return w;
}

QComboBox *Binder::fixo(QComboBox *w, const QString &campo, const QStringList &itens)
{
    return lista(w, campo, [w, itens] {
        w->clear();
        for (const QString &i : itens)
            w->addItem(i, i);
    });
}

QComboBox *Binder::codigos(QComboBox *w, const QString &campo, const QList<Item> &itens)
{
    return lista(w, campo, [w, itens] {
        w->clear();
        for (const Item &i : itens)
            w->addItem(i.first, i.second);
    });
}

QButtonGroup *Binder::radio(QButtonGroup *g, const QString &campo, const QList<QVariant> &codigos)
{
    Ligacao &l = adiciona(g, campo);
    const QString nome = l.campo;
    l.carrega = [this, g, nome, codigos] {
        const QVariant v = m_ds->isOpen() && m_ds->hasField(nome) ? m_ds->value(nome) : QVariant();
        int id = -1;
        for (int i = 0; i < codigos.size() && !v.isNull(); ++i) {
            if (iguaisComoValor(codigos[i], v))
                id = i;
        }
        // A value none of the buttons stores leaves them all clear (and is kept).
        const bool exclusivo = g->exclusive();
        // An exclusive group does not let its checked button be cleared, so the rule is lifted
        // while the buttons are set. An id of -1 matches no button, because Qt never gives that id
        // to one in a group.
        g->setExclusive(false);
        for (QAbstractButton *b : g->buttons())
            b->setChecked(g->id(b) == id);
        g->setExclusive(exclusivo);
    };
    l.grava = [this, g, nome, codigos](bool) {
        if (!m_ds->editando())
            return;
        // With no button checked, or an id that is not an index into codigos, the field keeps its
        // value; a radio group never writes null.
        const int id = g->checkedId();
        if (id < 0 || id >= codigos.size())
            return;
        if (iguaisComoValor(codigos[id], m_ds->value(nome)))
            return;
        escreve(nome, codigos[id]);
    };
    l.habilita = [g](bool e) {
        for (QAbstractButton *b : g->buttons())
            defineSomenteLeitura(b, !e);
    };
    Ligacao *lig = &l;
    // Changing the choice fires twice, for the button going off and the one going on. Acting on
    // the second alone gives one write, with the new button checked.
    connect(g, &QButtonGroup::idToggled, this, [this, lig](int, bool marcado) {
        if (marcado)
            aoMudarWidget(lig);
    });
    carrega(l);
    return g;
}

QCheckBox *Binder::marca(QCheckBox *w, const QString &campo, const QVariant &marcado, const QVariant &desmarcado)
{
    Ligacao &l = adiciona(w, campo);
    const QString nome = l.campo;
    l.carrega = [this, w, nome, marcado] {
        const QVariant v = m_ds->isOpen() && m_ds->hasField(nome) ? m_ds->value(nome) : QVariant();
        // Null and a value that is neither of the two both show as unchecked and stay stored until
        // the box is toggled. With "S" and "N" over a null field, checking writes "S" and
        // unchecking then writes "N", not null.
        w->setChecked(!v.isNull() && iguaisComoValor(v, marcado));
    };
    l.grava = [this, w, nome, marcado, desmarcado](bool) {
        if (!m_ds->editando())
            return;
        const QVariant v = w->isChecked() ? marcado : desmarcado;
        if (iguaisComoValor(v, m_ds->value(nome)))
            return;
        escreve(nome, v);
    };
    l.habilita = [w](bool e) { defineSomenteLeitura(w, !e); };
    Ligacao *lig = &l;
    connect(w, &QCheckBox::toggled, this, [this, lig] { aoMudarWidget(lig); });
    carrega(l);
    return w;
}

QPlainTextEdit *Binder::memo(QPlainTextEdit *w, const QString &campo)
{
    Ligacao &l = adiciona(w, campo);
    const QString nome = l.campo;
    l.carrega = [this, w, nome] {
        const QString t = m_ds->isOpen() && m_ds->hasField(nome) ? m_ds->asString(nome) : QString();
        if (w->toPlainText() != t)
            w->setPlainText(t);
    };
    l.grava = [this, w, nome](bool estrito) {
        if (!m_ds->editando())
            return;
        const Field &f = m_ds->field(nome);
        bool mudou = false;
        const QString limpo = semControles(w->toPlainText(), true, &mudou);
        if (mudou) {
            // This fires textChanged, so aoMudarWidget runs this closure again on the cleaned
            // text; that inner call does the writing, and this one just tells the user.
            w->setPlainText(limpo);
            Dialogos::instancia().aviso(textoControlesRetirados(f.title));
            return;
        }
        const QString t = w->toPlainText();
        // QPlainTextEdit has no length limit of its own, so it is checked here. With a size of 10,
        // a pasted text of 12 leaves the row as it was while typing, and the strict write before a
        // post throws.
        if (f.size > 0 && f.type == QMetaType::QString && t.size() > f.size) {
            if (estrito)
                throw ErroValidacao(QStringLiteral("O campo %1 aceita no máximo %2 caracteres (há %3).")
                                        .arg(f.title)
                                        .arg(f.size)
                                        .arg(t.size()));
            return;
        }
        // Just a wholly empty memo becomes null; spaces alone are stored, unlike in a one-line
        // box.
        const QVariant v = t.isEmpty() ? QVariant() : QVariant(t);
        if (iguaisComoValor(v, m_ds->value(nome)))
            return;
        escreve(nome, v);
    };
    l.habilita = [w](bool e) { defineSomenteLeitura(w, !e); };
    Ligacao *lig = &l;
    connect(w, &QPlainTextEdit::textChanged, this, [this, lig] { aoMudarWidget(lig); });
    carrega(l);
    return w;
}

QList<QPair<QObject *, QString>> Binder::ligacoes() const
{
    QList<QPair<QObject *, QString>> r;
    for (const auto &l : m_ligacoes)
        if (l->widget)
            r.append({l->widget.data(), l->campo});
    return r;
}

} // namespace rh
