#pragma once
// "Configuração": the user's two module paths.
#include "launcher/configuracao.h"

#include <QDialog>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace modl {

class Mensagens;

// A file name that can only be chosen through its browse dialog.
class SeletorArquivo : public QWidget
{
    Q_OBJECT
public:
    SeletorArquivo(Mensagens &mensagens, QString tituloDialogo, QWidget *parent = nullptr);

    QString fileName() const;
    void setFileName(const QString &nome);
    // Opens the browse dialog; a chosen name replaces the current one.
    void procurar();

    static QString filtro();

Q_SIGNALS:
    void alterado();

private:
    Mensagens &m_mensagens;
    QString m_titulo;
    QLineEdit *m_nome = nullptr;
    QToolButton *m_procurar = nullptr;
};

class TfrmConfiguracao : public QDialog
{
    Q_OBJECT
public:
    TfrmConfiguracao(Mensagens &mensagens, const ConfigLauncher &config, QWidget *parent = nullptr);

    SeletorArquivo *edtArquivoNovo = nullptr;
    SeletorArquivo *edtArquivoAtual = nullptr;
    QPushButton *btnAplicar = nullptr;

private:
    void FormCreate();
    void ArquivoChange();
    void btnAplicarClick();

    Mensagens &m_mensagens;
    ConfigLauncher m_config;
};

} // namespace modl
