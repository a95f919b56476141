#pragma once
// "Copiando...": installs the new module when the window first becomes active,
// with a busy animation while the copy runs, then closes itself.
#include "launcher/copiamodulo.h"

#include <QDialog>

class QProgressBar;
class QThread;

namespace modl {

class TfrmCopia : public QDialog
{
    Q_OBJECT
public:
    TfrmCopia(ModuloVerificado modulo, QString destino, QWidget *parent = nullptr);
    ~TfrmCopia() override;

    static QString textoAguarde();

    bool copiou() const { return m_terminou && m_resultado.instalado; }
    bool terminou() const { return m_terminou; }
    QString erro() const { return m_resultado.erro; }
    // Before the copy ran: not installed, with the reason.
    ResultadoCopia resultado() const;

protected:
    bool event(QEvent *e) override;
    void reject() override; // no Esc while copying

private:
    void FormActivate();
    void CopiaTerminada();

    ModuloVerificado m_modulo;
    QString m_destino;
    QProgressBar *Animacao = nullptr;
    QThread *m_tarefa = nullptr;
    bool m_iniciou = false;
    bool m_terminou = false;
    ResultadoCopia m_resultado;
};

} // namespace modl
