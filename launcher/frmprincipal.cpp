/*
 * Builds the notification-area icon and its menu, and routes what the user chooses there.
 * Configuração is passed to the window registry by the action's object name, while Sair ends the
 * application directly. Both service references are kept, not copied, so they must outlive this
 * widget.
 */
#include "launcher/frmprincipal.h"

#include "launcher/janelas.h"
#include "launcher/mensagens.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSystemTrayIcon>

namespace modl {

TfrmPrincipal::TfrmPrincipal(Mensagens &mensagens, RegistroJanelas &janelas, QWidget *parent)
    : QWidget(parent)
    , m_mensagens(mensagens)
    , m_janelas(janelas)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("Módulos"));

    popMenu = new QMenu(this);
    popMenu->setObjectName(QStringLiteral("popMenu"));
    popConfiguracao1 = popMenu->addAction(QStringLiteral("Configuração"));
    // This object name is the key MenuClick hands to the registry, so it is more than a label.
    popConfiguracao1->setObjectName(QStringLiteral("popConfiguracao1"));
    popMenu->addSeparator();
    popSair1 = popMenu->addAction(QStringLiteral("Sai&r"));
    // Not a window entry: "Sair" has its own handler.
    popSair1->setObjectName(QStringLiteral("mnuSair1"));

    connect(popConfiguracao1, &QAction::triggered, this,
            [this] { protegido(m_mensagens, [this] { MenuClick(popConfiguracao1); }); });
    connect(popSair1, &QAction::triggered, this, [this] { protegido(m_mensagens, [this] { Sair1Click(); }); });

    TrayIcon = new QSystemTrayIcon(icone(), this);
    TrayIcon->setToolTip(QStringLiteral("Módulos do sistema"));
    // The tray icon does not take ownership of the menu; it stays a child of this widget.
    TrayIcon->setContextMenu(popMenu);
    TrayIcon->show();
}

void TfrmPrincipal::MenuClick(QAction *item)
{
    // Owned by the application, like any top-level window.
    m_janelas.abrirPorMenu(item->objectName(), nullptr);
}

void TfrmPrincipal::Sair1Click()
{
    close();
    // Closing a window that was never shown cannot be relied on to end the event loop, so quit is
    // explicit.
    QApplication::quit();
}

QIcon TfrmPrincipal::icone()
{
    QIcon icone;
    for (const int lado : {16, 22, 24, 32, 48, 64}) {
        QPixmap p(lado, lado);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        // Shapes are laid out on a 16-unit grid and scaled: at 24 pixels u is 1.5, so the box
        // spans 1.5 to 22.5 across.
        const qreal u = lado / 16.0;
        // A box (the module) with an arrow coming down into it (the update).
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(0x1f, 0x5f, 0xa8));
        g.drawRoundedRect(QRectF(1 * u, 7 * u, 14 * u, 8 * u), 1.5 * u, 1.5 * u);
        // Painted after the box, so the arrow's tip at 10.5 units covers the box's top edge at 7.
        g.setBrush(QColor(0x3c, 0xa5, 0x4a));
        QPainterPath seta;
        seta.moveTo(6 * u, 0.5 * u);
        seta.lineTo(10 * u, 0.5 * u);
        seta.lineTo(10 * u, 5 * u);
        seta.lineTo(13 * u, 5 * u);
        seta.lineTo(8 * u, 10.5 * u);
        seta.lineTo(3 * u, 5 * u);
        seta.lineTo(6 * u, 5 * u);
        seta.closeSubpath();
        g.drawPath(seta);
        // The painter must release the pixmap before the icon takes it.
        g.end();
        icone.addPixmap(p);
    }
    return icone;
}

} // namespace modl
