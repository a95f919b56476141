#pragma once
// Login dialog: registration number and password, authorisation for this
// program, profile and campus, usage-audit row, and the password change.
#include "app/login.h"
#include "data/dataset.h"

#include <QDialog>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rh {

class TFrmSenha : public QDialog
{
    Q_OBJECT
public:
    // `argumentos`: the program's command line (program path first), for the executable name.
    explicit TFrmSenha(const QStringList &argumentos, QWidget *parent = nullptr);
    ~TFrmSenha() override;

    // Source of the workstation name (replaced by tests).
    static std::function<QString()> &fonteNomeMaquina();

    bool sucesso() const { return m_sucesso; }
    int falhas() const { return m_falhas; }
    bool alterandoSenha() const;

    QLineEdit *edtMatricula = nullptr;
    QLineEdit *edtSenha = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancelar = nullptr;
    QPushButton *btnAlterarSenha = nullptr;
    QLabel *lblMaquina = nullptr;
    QLabel *lblData = nullptr;
    QLabel *lblHora = nullptr;
    QGroupBox *pnlSenha = nullptr;
    QLineEdit *edtNovaSenha = nullptr;
    QLineEdit *edtConfirmacao = nullptr;
    QPushButton *btnOKSenha = nullptr;
    QPushButton *btnCancelarSenha = nullptr;

    void BtnOKClick();
    void BtnCancelarClick();
    void BtnAlterarSenhaClick();
    void BtnOKSenhaClick();
    void BtnCancelarSenhaClick();

public Q_SLOTS:
    void reject() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void montaTela();
    void mensagem(const QString &texto);
    bool camposPreenchidos();
    // Counts a failed check; true when it was the third.
    bool contaFalha(Login::Verificacao motivo = Login::Verificacao::Invalido);
    // The login's own connection, as the role the typed registration names when DB_USER
    // is a pattern of it. Null (a failure counted) when that role is refused.
    Conexao *conectaComoUsuario();
    void defineBotoes(bool habilitados);
    void aplicaPerfil(const UsuarioLogin &u, const Autorizacao &a);

    QStringList m_argumentos;
    ConexaoPropria m_conexao;
    std::unique_ptr<DataSet> m_unidades;
    std::optional<UsuarioLogin> m_usuarioEmEdicao;
    int m_falhas = 0;
    bool m_sucesso = false;
};

// Runs the login dialog; on success the session values are those it recorded.
bool AutenticaUsuario(const QStringList &argumentos);

// Login followed by the version check; false when the program must end.
bool iniciaSessao(const QStringList &argumentos);

} // namespace rh
