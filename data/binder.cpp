#include "data/binder.h"

#include "data/dataset.h"
#include "data/dberro.h"
#include "platform/dialogs/dialogos.h"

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

// Turns letters into capitals as they are typed (cursor kept).
class ValidadorMaiusculas : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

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

const QString &mascaraVazia()
{
    static const QString s = QStringLiteral("  /  /    ");
    return s;
}

// Numbers are shown raw (no grouping) so that what is shown is what is written back.
QString textoDoCampo(const DataSet &ds, const QString &campo)
{
    const QVariant v = ds.value(campo);
    if (v.isNull())
        return {};
    const Field &f = ds.field(campo);
    if (f.isNumber())
        return v.toString();
    return ds.asString(campo);
}

QVariant valorDeTexto(const Field &f, const QString &t)
{
    if (t.isEmpty())
        return {};
    if (ehInteiro(f)) {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        // Out of range for the column: the database refuses it with its own text.
        return ok ? QVariant(n) : QVariant(t);
    }
    if (f.isNumber()) {
        QString s = t;
        s.remove(QLatin1Char('.'));
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        return s; // exact decimal text
    }
    return t;
}

bool iguaisComoTexto(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toString() == b.toString();
}

} // namespace

Binder::Binder(DataSet &ds, QObject *parent) : QObject(parent), m_ds(&ds)
{
    connect(m_ds, &DataSet::estadoMudou, this, [this] { aplicaEstado(); });
    connect(m_ds, &DataSet::linhaAtualMudou, this, [this] { carregaTodos(); });
    connect(m_ds, &DataSet::afterOpen, this, [this] { carregaTodos(); });
    connect(m_ds, &DataSet::afterCancel, this, [this] { carregaTodos(); });
    connect(m_ds, &DataSet::valorMudou, this, [this](const QString &campo) {
        if (m_gravando)
            return;
        for (auto &l : m_ligacoes) {
            if (l->campo == campo.toUpper())
                protege([&] { carrega(*l); });
        }
    });
    // Pending text reaches the row before every post, whoever posts.
    connect(m_ds, &DataSet::beforePost, this, [this] {
        for (auto &l : m_ligacoes)
            protege([&] {
                if (l->widget)
                    l->grava(false);
            });
    });
}

Binder::~Binder() = default;

Binder::Ligacao &Binder::adiciona(QWidget *w, const QString &campo)
{
    auto l = std::make_unique<Ligacao>();
    l->widget = w;
    l->campo = campo.toUpper();
    m_ligacoes.push_back(std::move(l));
    return *m_ligacoes.back();
}

void Binder::aoMudarWidget(Ligacao *l)
{
    if (m_carregando || !m_ds->editando() || !l->widget)
        return;
    protege([&] { l->grava(false); });
}

void Binder::escreve(const QString &campo, const QVariant &v)
{
    // The field's own change signal must not reload the widget being typed in.
    m_gravando = true;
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
    const bool antes = m_carregando;
    m_carregando = true;
    try {
        l.carrega();
    } catch (...) {
        m_carregando = antes;
        throw;
    }
    m_carregando = antes;
    const bool editavel = m_ds->editando() && !(m_ds->hasField(l.campo) && m_ds->field(l.campo).readOnly);
    l.habilita(editavel);
}

void Binder::carregaTodos()
{
    for (auto &l : m_ligacoes)
        protege([&] { carrega(*l); });
}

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
    for (auto &l : m_ligacoes) {
        if (l->widget)
            l->grava(true);
    }
}

QLineEdit *Binder::texto(QLineEdit *w, const QString &campo, Caixa caixa)
{
    Ligacao &l = adiciona(w, campo);
    if (caixa == Caixa::Maiusculas)
        w->setValidator(new ValidadorMaiusculas(w));
    const QString nome = l.campo;
    l.carrega = [this, w, nome] {
        if (!m_ds->hasField(nome))
            return;
        const Field &f = m_ds->field(nome);
        w->setMaxLength(f.size > 0 && f.type == QMetaType::QString ? f.size : 32767);
        if (ehInteiro(f) && !w->validator())
            w->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*")), w));
        const QString t = m_ds->isOpen() ? textoDoCampo(*m_ds, nome) : QString();
        if (w->text() != t)
            w->setText(t);
    };
    l.grava = [this, w, nome](bool) {
        if (!m_ds->editando())
            return;
        const Field &f = m_ds->field(nome);
        const QVariant v = valorDeTexto(f, w->text());
        if (iguaisComoTexto(v, m_ds->value(nome)))
            return;
        escreve(nome, v);
    };
    l.habilita = [w](bool e) { w->setReadOnly(!e); };
    Ligacao *pl = &l;
    connect(w, &QLineEdit::textChanged, this, [this, pl] { aoMudarWidget(pl); });
    carrega(l);
    return w;
}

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
            const QDate d = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
            if (d.isValid())
                t = d.toString(QStringLiteral("dd/MM/yyyy"));
        }
        if (w->displayText() != t)
            w->setText(t);
    };
    l.grava = [this, w, nome](bool estrito) {
        if (!m_ds->editando())
            return;
        bool ok = false;
        QVariant v = valorDeData(w->displayText(), &ok);
        if (!ok) {
            // While typing, an incomplete date is not written; before a post it is refused.
            if (estrito)
                throw ErroValidacao(QStringLiteral("'%1' não é uma data válida.").arg(w->displayText()));
            return;
        }
        const Field &f = m_ds->field(nome);
        if (!v.isNull() && f.type == QMetaType::QDateTime)
            v = QDateTime(v.toDate(), QTime(0, 0));
        const QVariant atual = m_ds->value(nome);
        if (atual.isNull() && v.isNull())
            return;
        if (!atual.isNull() && !v.isNull()) {
            const QDate da = atual.metaType().id() == QMetaType::QDateTime ? atual.toDateTime().date() : atual.toDate();
            if (da == (v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate()))
                return; // the time of day a stored value may carry is kept
        }
        escreve(nome, v);
    };
    l.habilita = [w](bool e) { w->setReadOnly(!e); };
    Ligacao *pl = &l;
    connect(w, &QLineEdit::textChanged, this, [this, pl] { aoMudarWidget(pl); });
    carrega(l);
    return w;
}

QComboBox *Binder::lookup(QComboBox *w, const QString &campo, DataSet &lista, const QString &campoChave,
                          const QString &campoTexto)
{
    Ligacao &l = adiciona(w, campo);
    w->setEditable(false);
    const QString nome = l.campo;
    DataSet *pl = &lista;
    auto preenche = [this, w, pl, campoChave, campoTexto] {
        const bool antes = m_carregando;
        m_carregando = true;
        w->clear();
        if (pl->isOpen()) {
            for (int r = 0; r < pl->recordCount(); ++r)
                w->addItem(pl->value(r, campoTexto).toString(), pl->value(r, campoChave));
        }
        m_carregando = antes;
    };
    preenche();
    l.carrega = [this, w, nome] {
        const QVariant v = m_ds->isOpen() && m_ds->hasField(nome) ? m_ds->value(nome) : QVariant();
        int idx = -1;
        if (!v.isNull()) {
            for (int i = 0; i < w->count(); ++i) {
                if (iguaisComoTexto(w->itemData(i), v)) {
                    idx = i;
                    break;
                }
            }
        }
        w->setCurrentIndex(idx);
    };
    l.grava = [this, w, nome](bool) {
        if (!m_ds->editando())
            return;
        const QVariant v = w->currentIndex() >= 0 ? w->currentData() : QVariant();
        if (iguaisComoTexto(v, m_ds->value(nome)))
            return;
        escreve(nome, v);
    };
    l.habilita = [w](bool e) { w->setEnabled(e); };
    Ligacao *lig = &l;
    connect(pl, &DataSet::afterOpen, this, [this, preenche, lig] {
        preenche();
        protege([&] { carrega(*lig); });
    });
    connect(w, &QComboBox::currentIndexChanged, this, [this, lig] { aoMudarWidget(lig); });
    carrega(l);
    return w;
}

QComboBox *Binder::fixo(QComboBox *w, const QString &campo, const QStringList &itens)
{
    Ligacao &l = adiciona(w, campo);
    w->setEditable(false);
    {
        const bool antes = m_carregando;
        m_carregando = true;
        w->clear();
        w->addItems(itens);
        m_carregando = antes;
    }
    const QString nome = l.campo;
    l.carrega = [this, w, nome] {
        const QVariant v = m_ds->isOpen() && m_ds->hasField(nome) ? m_ds->value(nome) : QVariant();
        w->setCurrentIndex(v.isNull() ? -1 : w->findText(v.toString()));
    };
    l.grava = [this, w, nome](bool) {
        if (!m_ds->editando())
            return;
        const QVariant v = w->currentIndex() >= 0 ? QVariant(w->currentText()) : QVariant();
        if (iguaisComoTexto(v, m_ds->value(nome)))
            return;
        escreve(nome, v);
    };
    l.habilita = [w](bool e) { w->setEnabled(e); };
    Ligacao *lig = &l;
    connect(w, &QComboBox::currentIndexChanged, this, [this, lig] { aoMudarWidget(lig); });
    carrega(l);
    return w;
}

QCheckBox *Binder::marca(QCheckBox *w, const QString &campo, const QVariant &marcado, const QVariant &desmarcado)
{
    Ligacao &l = adiciona(w, campo);
    const QString nome = l.campo;
    l.carrega = [this, w, nome, marcado] {
        const QVariant v = m_ds->isOpen() && m_ds->hasField(nome) ? m_ds->value(nome) : QVariant();
        w->setChecked(!v.isNull() && iguaisComoTexto(v, marcado));
    };
    l.grava = [this, w, nome, marcado, desmarcado](bool) {
        if (!m_ds->editando())
            return;
        const QVariant v = w->isChecked() ? marcado : desmarcado;
        if (iguaisComoTexto(v, m_ds->value(nome)))
            return;
        escreve(nome, v);
    };
    l.habilita = [w](bool e) { w->setEnabled(e); };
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
    l.grava = [this, w, nome](bool) {
        if (!m_ds->editando())
            return;
        QString t = w->toPlainText();
        const Field &f = m_ds->field(nome);
        if (f.size > 0 && f.type == QMetaType::QString && t.size() > f.size)
            t.truncate(f.size);
        const QVariant v = t.isEmpty() ? QVariant() : QVariant(t);
        if (iguaisComoTexto(v, m_ds->value(nome)))
            return;
        escreve(nome, v);
    };
    l.habilita = [w](bool e) { w->setReadOnly(!e); };
    Ligacao *lig = &l;
    connect(w, &QPlainTextEdit::textChanged, this, [this, lig] { aoMudarWidget(lig); });
    carrega(l);
    return w;
}

} // namespace rh
