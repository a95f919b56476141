/*
 * Text helpers and small data-set routines: fixed-width padding, accent folding, an address test,
 * message boxes and the choice of text for a caught exception. The required-field check builds its
 * message first and takes an empty message as success, so the test and the wording cannot
 * disagree.
 */
#include "data/util.h"

#include "data/dataset.h"
#include "data/dberro.h"
#include "platform/dialogs/dialogos.h"

namespace rh {

QString AdicionaEspacos(const QString &texto, int width)
{
    if (width <= 0)
        return {};
    if (texto.size() >= width)
        return texto.left(width);
    return texto + QString(width - texto.size(), QLatin1Char(' '));
}

QString SemAcentos(const QString &texto)
{
    // The two strings are parallel: the letter at position i of com becomes the one at position i
    // of sem, so a letter added to one needs its partner at the same place in the other. A letter
    // stored as a base plus a combining accent matches nothing here and keeps its accent.
    static const QString com = QStringLiteral("áéíóúàèìòùâêîôûäëïöüãõçÁÉÍÓÚÀÈÌÒÙÂÊÎÔÛÄËÏÖÜÃÕÇ");
    static const QString sem = QStringLiteral("aeiouaeiouaeiouaeiouaocAEIOUAEIOUAEIOUAEIOUAOC");
    QString r = texto;
    for (QChar &c : r) {
        const qsizetype i = com.indexOf(c);
        if (i >= 0)
            c = sem.at(i);
    }
    return r;
}

bool EmailValido(const QString &texto)
{
    const QString t = texto.trimmed();
    const qsizetype arroba = t.indexOf(QLatin1Char('@'));
    if (arroba < 0)
        return false;
    for (QChar c : t) {
        if (c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('$'))
            return false;
    }
    const QString local = t.left(arroba);
    const QString dominio = t.mid(arroba + 1);
    if (local.isEmpty() || dominio.isEmpty())
        return false;
    if (!dominio.contains(QLatin1Char('.')) || dominio.endsWith(QLatin1Char('.')))
        return false;
    return true;
}

QString mensagemCamposObrigatorios(const DataSet &ds)
{
    QString lista;
    for (const Field &f : ds.fields()) {
        // Fields with a negative index are skipped before their value is asked for; either of the
        // two required marks is enough to demand a value.
        if (f.index >= 0 && (f.obrigatorio() || f.required) && ds.value(f.name).isNull())
            lista += f.title + QLatin1Char('\r');
    }
    if (lista.isEmpty())
        return {};
    return QStringLiteral("O(s) campo(s) :\r") + lista + QStringLiteral(" precisa(m) ser preenchido(s)!");
}

bool CamposObrigatoriosPreenchidos(const DataSet &ds)
{
    const QString msg = mensagemCamposObrigatorios(ds);
    if (msg.isEmpty())
        return true;
    Dialogos::instancia().mensagem(TipoMensagem::Informacao, QString(), msg, QMessageBox::Ok);
    return false;
}

QMessageBox::StandardButton Confirmacao(const QString &texto)
{
    return Dialogos::instancia().mensagem(TipoMensagem::Pergunta, QStringLiteral("Confirmação"), texto,
                                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

QString maiusculasAZ(const QString &texto)
{
    QString r = texto;
    for (QChar &c : r) {
        // In ASCII a capital lies 32 below its small letter: 'a' is 97, 'A' is 65.
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    return r;
}

QString textoDoErro(const std::exception &e)
{
    if (auto *d = dynamic_cast<const DbError *>(&e))
        return d->texto();
    if (auto *v = dynamic_cast<const ErroValidacao *>(&e))
        return v->texto();
    return QString::fromUtf8(e.what());
}

void reabre(DataSet &ds, const QString &param, const QVariant &valor)
{
    ds.close();
    ds.setParam(param, valor);
    ds.open();
}

} // namespace rh
