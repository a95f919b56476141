#pragma once
// What a window that prints letters or declarations says when it opens with
// installation settings unset: each setting by name, with what is printed in
// its place, in one information box.
#include "platform/dialogs/dialogos.h"
#include "platform/settings/settings.h"

#include <QList>
#include <QPair>
#include <QString>

namespace rh {

// A setting and what the document uses without it.
using ConfiguracaoFaltante = QPair<QString, QString>;

// The entries whose setting holds no value (blanks only count as none).
inline QList<ConfiguracaoFaltante> configuracoesVazias(const QList<ConfiguracaoFaltante> &usadas)
{
    QList<ConfiguracaoFaltante> r;
    for (const ConfiguracaoFaltante &c : usadas)
        if (Settings::value(c.first.toLatin1().constData()).trimmed().isEmpty())
            r << c;
    return r;
}

inline QString textoConfiguracoesFaltantes(const QList<ConfiguracaoFaltante> &faltando)
{
    if (faltando.isEmpty())
        return {};
    QString t = QStringLiteral("Há configurações da instalação não preenchidas:");
    for (const ConfiguracaoFaltante &c : faltando)
        t += QStringLiteral("\n- ") + c.first + QStringLiteral(": ") + c.second;
    return t;
}

inline void avisaConfiguracoesFaltantes(const QList<ConfiguracaoFaltante> &faltando)
{
    const QString t = textoConfiguracoesFaltantes(faltando);
    if (!t.isEmpty())
        Dialogos::instancia().informacao(t);
}

// A line to sign on, where the signatory's name is not set.
inline QString linhaAssinatura() { return QString(37, u'_'); }

} // namespace rh
