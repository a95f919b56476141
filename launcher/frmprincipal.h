#pragma once
// The launcher's main window: never shown; it owns the notification-area icon
// whose menu opens the configuration window and ends the launcher.
#include <QWidget>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace modl {

class Mensagens;
class RegistroJanelas;

class TfrmPrincipal : public QWidget
{
    Q_OBJECT
public:
    TfrmPrincipal(Mensagens &mensagens, RegistroJanelas &janelas, QWidget *parent = nullptr);

    QMenu *popMenu = nullptr;
    QAction *popConfiguracao1 = nullptr;
    QAction *popSair1 = nullptr;
    QSystemTrayIcon *TrayIcon = nullptr;

    static QIcon icone();

private:
    void MenuClick(QAction *item);
    void Sair1Click();

    Mensagens &m_mensagens;
    RegistroJanelas &m_janelas;
};

} // namespace modl
