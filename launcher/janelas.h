#pragma once
// Windows opened from the notification-area menu, looked up by class name.
// An entry named "pop" + X + "1" opens the window class registered as "Tfrm" + X.
#include <QHash>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace modl {

class Mensagens;

class RegistroJanelas
{
public:
    using Fabrica = std::function<QDialog *(QWidget *pai)>;

    RegistroJanelas(Mensagens &mensagens, QString caminhoLauncher);

    void registrar(const QString &classe, Fabrica fabrica);
    bool contem(const QString &classe) const;

    // "popConfiguracao1" -> "TfrmConfiguracao"; empty when the name does not
    // follow the rule.
    static QString classeDoMenu(const QString &nomeMenu);

    // Creates the window of the entry's class and shows it modally; when the
    // class is unknown or cannot be created, shows "Este menu não está
    // acessível." titled with the launcher's full path. Returns whether a
    // window was shown.
    bool abrirPorMenu(const QString &nomeMenu, QWidget *pai = nullptr);

private:
    Mensagens &m_mensagens;
    QString m_launcher;
    QHash<QString, Fabrica> m_fabricas;
};

inline QString textoMenuInacessivel() { return QStringLiteral("Este menu não está acessível."); }

} // namespace modl
