/*
 * Turns the name of a menu entry into a window class name, looks up the factory registered for
 * that class and runs the dialog it makes through Mensagens. Registration has to come before
 * abrirPorMenu, which otherwise ends in the error box.
 */
#include "launcher/janelas.h"

#include "launcher/mensagens.h"

#include <QDialog>

#include <memory>
#include <utility>

namespace modl {

RegistroJanelas::RegistroJanelas(Mensagens &mensagens, QString caminhoLauncher)
    : m_mensagens(mensagens)
    , m_launcher(std::move(caminhoLauncher))
{
}

void RegistroJanelas::registrar(const QString &classe, Fabrica fabrica)
{
    m_fabricas.insert(classe, std::move(fabrica));
}

bool RegistroJanelas::contem(const QString &classe) const
{
    return m_fabricas.contains(classe);
}

QString RegistroJanelas::classeDoMenu(const QString &nomeMenu)
{
    const QLatin1String prefixo("pop");
    const QLatin1String sufixo("1");
    // At least one character must stand between the affixes: "pop1" has 4, no more than 3 + 1, and
    // gives an empty name.
    if (nomeMenu.size() <= prefixo.size() + sufixo.size() || !nomeMenu.startsWith(prefixo)
        || !nomeMenu.endsWith(sufixo))
        return {};
    return QStringLiteral("Tfrm") + nomeMenu.mid(prefixo.size(), nomeMenu.size() - prefixo.size() - sufixo.size());
}

bool RegistroJanelas::abrirPorMenu(const QString &nomeMenu, QWidget *pai)
{
    const QString classe = classeDoMenu(nomeMenu);
    const auto it = m_fabricas.constFind(classe);
    // Owns the dialog, so it is destroyed on return even when it has a parent.
    std::unique_ptr<QDialog> janela;
    if (!classe.isEmpty() && it != m_fabricas.constEnd())
        janela.reset((*it)(pai));
    if (!janela) {
        m_mensagens.erro(m_launcher, textoMenuInacessivel());
        return false;
    }
    m_mensagens.executar(*janela);
    return true;
}

} // namespace modl
