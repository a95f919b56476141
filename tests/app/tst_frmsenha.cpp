/*
 * Runs the login from typed password to session and audit row against the test database, with
 * scripts in place of a user. A test queues one script for each dialog it expects, login first and
 * campus second, then calls AutenticaUsuario() or iniciaSessao() and compares the messages, the
 * global session and the audit rows. Tests of the dialog's own behaviour build a TFrmSenha and
 * click its widgets directly. Scripts must be queued before the call that opens the dialogs.
 */
#include "app/frmsenha.h"
#include "app/selecionaunidade.h"
#include "base.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace rh;

namespace {

// Names the button that an attempt clicks; both buttons check the password and add to the same
// failure count.
enum class Botao { OK, AlterarSenha };

struct Tentativa
{
    // Zero means an empty field. The 64-bit type is needed for 99999999999, which does not fit in
    // 32 bits.
    qint64 matricula;
    QString senha;
    // With this default, an attempt written as {number, password} clicks OK.
    Botao botao = Botao::OK;
};

// Types the attempts into the login dialog until it closes; returns its result.
JanelasRoteiro::Roteiro tenta(const QList<Tentativa> &tentativas, int *feitas = nullptr)
{
    // The attempts are copied because the script runs later, when the dialog opens. The counter is
    // only pointed to, so the caller's variable must still exist then.
    return [tentativas, feitas](QDialog *d) {
        auto *f = qobject_cast<TFrmSenha *>(d);
        bool fechou = false;
        QObject::connect(f, &QDialog::finished, f, [&fechou] { fechou = true; });
        int n = 0;
        for (const Tentativa &t : tentativas) {
            // Checked before each attempt, so the count covers only attempts really clicked: with
            // four listed and the third closing the dialog, it ends at 3.
            if (fechou)
                break;
            f->edtMatricula->setText(t.matricula ? QString::number(t.matricula) : QString());
            f->edtSenha->setText(t.senha);
            (t.botao == Botao::OK ? f->btnOK : f->btnAlterarSenha)->click();
            ++n;
        }
        if (feitas)
            *feitas = n;
        return f->result();
    };
}

// Picks a campus in the login's campus dialog by its short name and confirms.
JanelasRoteiro::Roteiro escolheUnidade(const QString &sigla, QString *titulo = nullptr, bool *comLista = nullptr,
                                       QString *mostrada = nullptr)
{
    // Copies the pointers, not their targets, so the caller reads the results after the login
    // returns. Each pointer may be null when that detail is of no interest.
    return [=](QDialog *d) {
        auto *u = qobject_cast<TForm_SelecionaUnidade *>(d);
        if (titulo)
            *titulo = u->grpUnidade->title();
        // isHidden() tells whether the list itself was hidden, whereas isVisible() would also be
        // false when only its parent is not on screen.
        if (comLista)
            *comLista = !u->cmbUnidade->isHidden();
        if (mostrada)
            *mostrada = u->edtUnidade->text();
        // An empty short name keeps the campus that the dialog has preselected. An unknown one
        // would give index -1 and clear the choice.
        if (!sigla.isEmpty())
            u->cmbUnidade->setCurrentIndex(u->cmbUnidade->findText(sigla));
        // Return confirms for every profile that gets this dialog, including U, whose list is
        // hidden.
        QTest::keyClick(u->cmbUnidade, Qt::Key_Return);
        return d->result();
    };
}

// The filter is pasted unchanged after WHERE, so it must be a complete SQL condition; the default
// counts all rows.
int auditorias(const QString &filtro = QStringLiteral("true"))
{
    return rhtest::scalar(QStringLiteral("SELECT count(*) FROM ZENT_AUDITUSOS WHERE ") + filtro).toInt();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. A failed check leaves the slot at once, so statements after it do not
// run.
class TstFrmSenha : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test and again before every data row, so audit counts start
    // at zero.
    void init()
    {
        apptest::preparaBase();
        // The session is global; without this reset, values from an earlier login could satisfy a
        // later check.
        sessao() = Sessao{};
    }

    // Each row ends with the correct password. If the third failure did not close the dialog, that
    // last attempt would log in and the test would notice.
    void failedChecksEndOnTheThird_data()
    {
        QTest::addColumn<QList<Tentativa>>("tentativas");
        const int a = apptest::matricula(7003);
        const QString errada = QStringLiteral("errada");
        QTest::newRow("three wrong passwords")
            << QList<Tentativa>{{a, errada}, {a, errada}, {a, errada}, {a, apptest::senha()}};
        // A change of case or a trailing space counts as a wrong password, so the input must be
        // neither folded nor trimmed.
        QTest::newRow("password in other case")
            << QList<Tentativa>{{a, QStringLiteral("segredo1")}, {a, QStringLiteral("SEGREDO1")},
                                {a, QStringLiteral("Segredo1 ")}, {a, apptest::senha()}};
        // Failures on the two buttons add up: one on Alterar Senha, one on OK and one more on
        // Alterar Senha make three.
        QTest::newRow("shared with Alterar Senha")
            << QList<Tentativa>{{a, errada, Botao::AlterarSenha}, {a, errada}, {a, errada, Botao::AlterarSenha},
                                {a, apptest::senha()}};
        // The oversized number counts as a failure, but the blank third attempt does not. Failures
        // therefore fall on attempts 1, 2 and 4, and the fifth is never made.
        QTest::newRow("unknown and out-of-range numbers")
            << QList<Tentativa>{{99999999999LL, apptest::senha()}, {a, errada}, {0, QString()}, {a, errada},
                                {a, apptest::senha()}};
    }
    void failedChecksEndOnTheThird()
    {
        QFETCH(QList<Tentativa>, tentativas);
        DialogosRoteiro dlg;
        JanelasRoteiro jan;
        int feitas = 0;
        jan.roteiros.enqueue(tenta(tentativas, &feitas));
        QVERIFY(!AutenticaUsuario(apptest::argumentos()));
        // The attempt after the third failure never happens: the dialog has closed.
        QCOMPARE(feitas, tentativas.size() - 1);
        // Only the first two failures show this message; the third closes the dialog without one.
        QStringList esperadas{QStringLiteral("Matrícula / Senha Inválida!"), QStringLiteral("Matrícula / Senha Inválida!")};
        // In the row with a blank attempt, its message comes after both refusals, because the
        // blank is the third attempt and the closing fourth is silent.
        if (tentativas.at(2).matricula == 0)
            esperadas.append(QStringLiteral("A Matrícula não foi Informada!"));
        QCOMPARE(dlg.textos(), esperadas);
        for (const auto &m : dlg.mensagens)
            QCOMPARE(m.titulo, QStringLiteral("Atenção"));
        // The campus dialog must not have opened after a failed login.
        QCOMPARE(jan.abertas, QStringList{QStringLiteral("rh::TFrmSenha")});
        QCOMPARE(auditorias(), 0);
    }

    void typingAfterARefusalReplacesThePassword()
    {
        apptest::preparaBase();
        DialogosRoteiro dlg;
        JanelasRoteiro jan;
        QString depois;
        // The script is written out here because tenta() uses setText(), which replaces the old
        // text by itself and would hide what this test looks for.
        jan.roteiros.enqueue([&](QDialog *d) {
            auto *f = qobject_cast<TFrmSenha *>(d);
            f->show();
            f->edtMatricula->setText(QString::number(apptest::matricula(7001)));
            f->edtSenha->setText(QStringLiteral("errada"));
            f->btnOK->click();
            // Simulated keys insert at the cursor or over a selection. Had the refusal left the
            // old text unselected, the field would now mix "errada" with the new password.
            QTest::keyClicks(f->edtSenha, apptest::senha());
            depois = f->edtSenha->text();
            f->btnCancelar->click();
            return f->result();
        });
        QVERIFY(!AutenticaUsuario(apptest::argumentos()));
        QCOMPARE(dlg.textos(), QStringList{QStringLiteral("Matrícula / Senha Inválida!")});
        QCOMPARE(depois, apptest::senha());
    }

    void emptyFieldsAreRefused_data()
    {
        QTest::addColumn<QString>("matricula");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("no number") << QString() << QStringLiteral("x") << QStringLiteral("A Matrícula não foi Informada!");
        QTest::newRow("no password") << QStringLiteral("700003") << QString() << QStringLiteral("A Senha não foi Informada!");
    }
    void emptyFieldsAreRefused()
    {
        QFETCH(QString, matricula);
        QFETCH(QString, senha);
        QFETCH(QString, mensagem);
        DialogosRoteiro dlg;
        TFrmSenha f(apptest::argumentos());
        // Both buttons must refuse in the same way. The fields are filled again for each click, so
        // the second does not depend on what the first left behind.
        for (QPushButton *b : {f.btnOK, f.btnAlterarSenha}) {
            f.edtMatricula->setText(matricula);
            f.edtSenha->setText(senha);
            b->click();
        }
        QCOMPARE(dlg.textos(), (QStringList{mensagem, mensagem}));
        // A missing field is reported but does not use up one of the three attempts.
        QCOMPARE(f.falhas(), 0);
        QVERIFY(!f.sucesso());
    }

    void registrationTakesDigitsOnly()
    {
        TFrmSenha f(apptest::argumentos());
        // The letters, the hyphen and the space are dropped while the digits around them are kept,
        // so 7, 0, 0 and 3 remain.
        QTest::keyClicks(f.edtMatricula, QStringLiteral("7a0-0 3x"));
        QCOMPARE(f.edtMatricula->text(), QStringLiteral("7003"));
        // The key filter must still let editing keys through, not only digits.
        QTest::keyClick(f.edtMatricula, Qt::Key_Backspace);
        QCOMPARE(f.edtMatricula->text(), QStringLiteral("700"));
    }

    void profiles_data()
    {
        QTest::addColumn<int>("usuario");
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<int>("unidade");
        QTest::addColumn<QString>("filtro");
        // This user's own campus is 2, so the expected 3 can only come from the choice made in the
        // campus dialog.
        QTest::newRow("A chooses") << 7001 << QStringLiteral("A") << 3 << QStringLiteral("0=0");
        // Here the filter is the parameter stored with the authorisation, 55, and the campus is
        // the user's own.
        QTest::newRow("U own campus") << 7002 << QStringLiteral("U") << 1 << QStringLiteral("55");
        QTest::newRow("C") << 7003 << QStringLiteral("C") << 3 << QStringLiteral("0=0");
        QTest::newRow("G") << 7004 << QStringLiteral("G") << 1 << QStringLiteral("0=0");
        // Heading department 1 gives courses 11 and 12, coordinating department 2 gives 21. The
        // list starts with 0 and is in ascending order.
        QTest::newRow("D heads and coordinates") << 7005 << QStringLiteral("D") << 2
                                                 << QStringLiteral("CODCURSO IN (0,11,12,21)");
        QTest::newRow("D without courses") << 7006 << QStringLiteral("D") << 1 << QStringLiteral("CODCURSO IN (0,)");
        // An unrecognised profile still logs in, but the campus stays at -1 and the earlier filter
        // is left as it was.
        QTest::newRow("other letter") << 7007 << QStringLiteral("X") << -1 << QStringLiteral("anterior");
    }
    void profiles()
    {
        QFETCH(int, usuario);
        QFETCH(QString, perfil);
        QFETCH(int, unidade);
        QFETCH(QString, filtro);
        // A marker value: a profile that sets a filter must overwrite it, and profile X must leave
        // it alone.
        sessao().FiltroAcesso = QStringLiteral("anterior");
        DialogosRoteiro dlg;
        JanelasRoteiro jan;
        jan.roteiros.enqueue(tenta({{apptest::matricula(usuario), apptest::senha()}}));
        QString titulo, mostrada;
        bool comLista = false;
        // Queued for every profile, though only A and U open the campus dialog; for the others it
        // stays unused. Only A picks a campus, REIT, which is code 3.
        jan.roteiros.enqueue(escolheUnidade(perfil == QLatin1String("A") ? QStringLiteral("REIT") : QString(), &titulo,
                                            &comLista, &mostrada));
        QVERIFY(AutenticaUsuario(apptest::argumentos()));
        QCOMPARE(dlg.textos(), QStringList());

        const Sessao &s = sessao();
        QCOMPARE(s.CodUsuario, usuario);
        QCOMPARE(s.CodAplicacao, 1);
        QCOMPARE(s.Perfil, perfil);
        QCOMPARE(s.Versao, QStringLiteral("2"));
        // The session keeps the full 22-character name, while the audit row holds just the first
        // 15.
        QCOMPARE(s.Maquina, apptest::maquina());
        QCOMPARE(s.CodUnidade, unidade);
        QCOMPARE(s.FiltroAcesso, filtro);

        // A sees a list to choose from, U sees only the name of the own campus, and the remaining
        // profiles go straight on after the login.
        if (perfil == QLatin1String("A")) {
            QCOMPARE(jan.abertas.size(), 2);
            QCOMPARE(titulo, QStringLiteral("SELECIONE A UNIDADE"));
            QVERIFY(comLista);
        } else if (perfil == QLatin1String("U")) {
            QCOMPARE(jan.abertas.size(), 2);
            QCOMPARE(titulo, QStringLiteral("VOCÊ ESTÁ NA UNIDADE"));
            QVERIFY(!comLista);
            QCOMPARE(mostrada, QStringLiteral("NORTE"));
        } else {
            QCOMPARE(jan.abertas.size(), 1);
        }
        // The audit row, keyed by the workstation name cut to the column's width, from today.
        QCOMPARE(auditorias(QStringLiteral("CODUSUARIO = %1 AND CODAPLICACAO = 1 AND MAQUINA = '%2' "
                                           "AND DTINICIOUSO = CURRENT_DATE")
                                .arg(usuario)
                                .arg(apptest::maquinaGravada())),
                 1);
    }

    void campusDialogStartsAtTheUsersCampus()
    {
        DialogosRoteiro dlg;
        JanelasRoteiro jan;
        jan.roteiros.enqueue(tenta({{apptest::matricula(7001), apptest::senha()}}));
        QString nome, inicial;
        // Reads what the dialog offers and confirms it untouched, so the session must receive the
        // preselected campus: SUL, code 2.
        jan.roteiros.enqueue([&](QDialog *d) {
            auto *u = qobject_cast<TForm_SelecionaUnidade *>(d);
            nome = u->edtNome->text();
            inicial = u->cmbUnidade->currentText();
            u->btnOK->click();
            return d->result();
        });
        QVERIFY(AutenticaUsuario(apptest::argumentos()));
        QCOMPARE(nome, QStringLiteral("ANA ADMINISTRADORA"));
        QCOMPARE(inicial, QStringLiteral("SUL"));
        QCOMPARE(sessao().CodUnidade, 2);
    }

    void authorisationFollowsTheExecutableName_data()
    {
        QTest::addColumn<int>("usuario");
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<bool>("autorizado");
        const QString l = ARGUMENTO_LAUNCHER();
        // The path is dropped and the missing ending tolerated, so "rhdesk" matches the stored
        // RHDESK.EXE.
        QTest::newRow("direct") << 7003 << QStringList{QStringLiteral("/opt/rh/rhdesk")} << true;
        QTest::newRow("direct, other case") << 7003 << QStringList{QStringLiteral("C:/rh/RhDesk.exe")} << true;
        // The ".mdl" part of the name is accepted only together with the launcher argument; the
        // same path without it is refused two rows below.
        QTest::newRow("launcher copy") << 7003 << QStringList{QStringLiteral("/m/rhdesk.mdl.exe"), l} << true;
        QTest::newRow("launcher copy, no ending") << 7003 << QStringList{QStringLiteral("/m/rhdesk.mdl"), l} << true;
        QTest::newRow("copy without the argument") << 7003 << QStringList{QStringLiteral("/m/rhdesk.mdl.exe")} << false;
        QTest::newRow("other program") << 7003 << QStringList{QStringLiteral("/opt/rh/outro")} << false;
        // 7008 is authorised for program 2 alone, so the same user is refused here and accepted in
        // the next row, which starts OUTRO.EXE.
        QTest::newRow("user authorised elsewhere") << 7008 << QStringList{QStringLiteral("/opt/rh/rhdesk")} << false;
        QTest::newRow("user authorised elsewhere, that program") << 7008 << QStringList{QStringLiteral("/opt/rh/OUTRO.EXE")} << true;
    }
    void authorisationFollowsTheExecutableName()
    {
        QFETCH(int, usuario);
        QFETCH(QStringList, argumentos);
        QFETCH(bool, autorizado);
        DialogosRoteiro dlg;
        JanelasRoteiro jan;
        int feitas = 0;
        // A refused authorisation closes the dialog at once: the second attempt never happens.
        jan.roteiros.enqueue(tenta({{apptest::matricula(usuario), apptest::senha()},
                                    {apptest::matricula(usuario), apptest::senha()}},
                                   &feitas));
        // Needed for the last row, where 7008 has profile A and gets the campus dialog. The empty
        // name accepts the preselected campus.
        jan.roteiros.enqueue(escolheUnidade({}));
        QCOMPARE(AutenticaUsuario(argumentos), autorizado);
        // One attempt is expected in both outcomes, since success closes the dialog too.
        QCOMPARE(feitas, 1);
        if (autorizado) {
            QCOMPARE(dlg.textos(), QStringList());
        } else {
            // The refusal names the user, so the expected text is built from the stored name,
            // accents included.
            const QString nome = rhtest::scalar(QStringLiteral("SELECT NOME FROM ZENT_USUARIOS WHERE CODUSUARIO = %1")
                                                    .arg(usuario))
                                     .toString();
            QCOMPARE(dlg.textos(),
                     QStringList{QStringLiteral("O usuário ") + nome +
                                 QStringLiteral("\rnão está autorizado a utilizar aplicação!")});
            // A refused user must leave no trace: no campus in the session and no audit row.
            QCOMPARE(sessao().CodUnidade, -1);
            QCOMPARE(auditorias(), 0);
        }
    }

    void auditRowIsReusedThenDeleted()
    {
        DialogosRoteiro dlg;
        JanelasRoteiro jan;
        // Profile G opens no campus dialog, so each of the three logins below needs just one
        // script.
        const Tentativa t{apptest::matricula(7004), apptest::senha()};
        jan.roteiros.enqueue(tenta({t}));
        QVERIFY(AutenticaUsuario(apptest::argumentos()));
        QCOMPARE(dlg.textos(), QStringList());
        QCOMPARE(auditorias(QStringLiteral("DTINICIOUSO = CURRENT_DATE")), 1);

        // The run ended without closing the main window; the next login reports it.
        rhtest::exec(QStringLiteral("UPDATE ZENT_AUDITUSOS SET DTINICIOUSO = '2024-03-05 08:30:00'"));
        jan.roteiros.enqueue(tenta({t}));
        QVERIFY(AutenticaUsuario(apptest::argumentos()));
        // The message shows the stored date day first: 2024-03-05 becomes 05/03/2024. The login
        // itself still succeeds.
        QCOMPARE(dlg.textos(), QStringList{QStringLiteral("O usuário GERALDO GESTOR\rnão finalizou esta aplicação no "
                                                          "dia (05/03/2024).")});
        QCOMPARE(dlg.mensagens.first().titulo, QStringLiteral("Atenção"));
        // Still one row: the login updates the leftover row instead of adding a second.
        QCOMPARE(auditorias(), 1);
        // Reused with the current date and time.
        QVERIFY(rhtest::scalar(QStringLiteral("SELECT DTINICIOUSO > '2024-03-05 08:30:00' AND "
                                              "DTINICIOUSO::date = CURRENT_DATE FROM ZENT_AUDITUSOS"))
                    .toBool());

        // Another workstation has a row of its own.
        TFrmSenha::fonteNomeMaquina() = [] { return QStringLiteral("OUTRA"); };
        jan.roteiros.enqueue(tenta({t}));
        QVERIFY(AutenticaUsuario(apptest::argumentos()));
        QCOMPARE(auditorias(), 2);

        // Receives the full workstation name although the row holds the cut one, so the deletion
        // has to match on the first 15 characters. The row of the other workstation must survive.
        FinalizaUsoAplicacao(7004, 1, apptest::maquina());
        QCOMPARE(auditorias(QStringLiteral("MAQUINA = '%1'").arg(apptest::maquinaGravada())), 0);
        QCOMPARE(auditorias(QStringLiteral("MAQUINA = 'OUTRA'")), 1);
    }

    void missingWorkstationNameEndsTheLogin()
    {
        // The replacement stays in force after this test; the next init() puts the fixed name
        // back.
        TFrmSenha::fonteNomeMaquina() = [] { return QString(); };
        DialogosRoteiro dlg;
        JanelasRoteiro jan;
        jan.roteiros.enqueue(tenta({{apptest::matricula(7003), apptest::senha()}}));
        // The password and the authorisation are right, so the missing name alone stops the login,
        // and no audit row may be written.
        QVERIFY(!AutenticaUsuario(apptest::argumentos()));
        QCOMPARE(dlg.textos(),
                 QStringList{QStringLiteral("O sistema não achou o Nome da Máquina.\rA Aplicação será finalizada!")});
        QCOMPARE(auditorias(), 0);
    }

    void versionGate_data()
    {
        // The quotes belong to the value, which lets one row pass NULL instead of a text.
        QTest::addColumn<QString>("versao"); // SQL literal
        QTest::addColumn<bool>("executa");
        QTest::addColumn<QString>("mostrada");
        QTest::newRow("same") << QStringLiteral("'2'") << true << QString();
        QTest::newRow("newer") << QStringLiteral("'3'") << false << QStringLiteral("3");
        // A null version blocks the start just as a different one does, and the message shows
        // nothing after the colon.
        QTest::newRow("null") << QStringLiteral("NULL") << false << QString();
        // The leading space is neither trimmed before the comparison nor removed from the message,
        // so ' 2' does not equal '2'.
        QTest::newRow("malformed") << QStringLiteral("' 2'") << false << QStringLiteral(" 2");
    }
    void versionGate()
    {
        QFETCH(QString, versao);
        QFETCH(bool, executa);
        QFETCH(QString, mostrada);
        // Changes the stored version after init() has written '2' and before the login reads it.
        rhtest::exec(QStringLiteral("UPDATE ZENT_APLICACOES SET VERSAO = %1 WHERE CODAPLICACAO = 1").arg(versao));
        DialogosRoteiro dlg;
        JanelasRoteiro jan;
        jan.roteiros.enqueue(tenta({{apptest::matricula(7003), apptest::senha()}}));
        QCOMPARE(iniciaSessao(apptest::argumentos()), executa);
        if (executa) {
            QCOMPARE(dlg.textos(), QStringList());
            return;
        }
        // The message separates its lines with carriage returns. The last line shows the download
        // folder that configura() puts into the settings.
        QCOMPARE(dlg.ultimaMensagem().split(QLatin1Char('\r')),
                 (QStringList{QStringLiteral("<<<<<   VERSÃO  INCORRETA   >>>>>>"),
                              QStringLiteral("É necessário atualizar o programa."),
                              QStringLiteral("Versão correta: ") + mostrada,
                              QStringLiteral("Baixar nova versão em: \\\\arquivos\\rh\\rhdesk")}));
    }

    void afterTheLoginTheMainConnectionIsAlive()
    {
        // The server restarted (or an administrator ended the session) while the login
        // dialog was open: its own connection is new, the main one is dead.
        rhtest::exec(QStringLiteral("UPDATE ZENT_APLICACOES SET VERSAO = '2' WHERE CODAPLICACAO = 1"));
        // Opened under its own name, so that ending this session does not cut off the one that
        // runs the other statements.
        TDM dm(rhtest::database(QStringLiteral("principal_morta")));
        // The process number identifies the server session: it is used to end the session and
        // later to recognise its replacement.
        const int pid = dm.conexao().valor(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        rhtest::exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
        // pg_terminate_backend() only signals the process and may return before it has ended,
        // hence the pause.
        QTest::qWait(100);
        DialogosRoteiro dlg;
        JanelasRoteiro jan;
        jan.roteiros.enqueue(tenta({{apptest::matricula(7003), apptest::senha()}}));
        QVERIFY(iniciaSessao(apptest::argumentos()));
        QCOMPARE(dlg.textos(), QStringList());
        // The login itself found the main session dead and replaced it.
        const int geracao = dm.conexao().geracao();
        // The generation is read before any new query on this connection, so a value above zero
        // shows that the replacement took place during iniciaSessao().
        QVERIFY(geracao > 0);
        const int novo = dm.conexao().valor(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        QVERIFY(novo != pid);
        // An unchanged generation shows that the query above ran on the session already replaced,
        // without another reconnection.
        QCOMPARE(dm.conexao().geracao(), geracao);
    }

    void passwordChange()
    {
        DialogosRoteiro dlg;
        TFrmSenha f(apptest::argumentos());
        f.edtMatricula->setText(QString::number(apptest::matricula(7003)));
        f.edtSenha->setText(apptest::senha());
        // The current password has to be correct before the change panel opens.
        f.btnAlterarSenha->click();
        QVERIFY(f.alterandoSenha());
        QVERIFY(f.edtMatricula->text().isEmpty() && f.edtSenha->text().isEmpty());
        // The login buttons stay disabled while the panel is open, so no login can start in the
        // middle of a change.
        QVERIFY(!f.btnOK->isEnabled() && !f.btnCancelar->isEnabled() && !f.btnAlterarSenha->isEnabled());

        // Inside this test the name hides the script builder above. Return in the confirmation
        // field submits the panel.
        const auto tenta = [&](const QString &nova, const QString &confirmacao) {
            f.edtNovaSenha->setText(nova);
            f.edtConfirmacao->setText(confirmacao);
            QTest::keyClick(f.edtConfirmacao, Qt::Key_Return);
        };
        // Five characters, one below the minimum; the panel stays open for another try.
        tenta(QStringLiteral("abcde"), QStringLiteral("abcde"));
        QCOMPARE(dlg.ultimaMensagem(), QStringLiteral("A Senha deve conter no mínimo 6 caracteres!"));
        QVERIFY(f.alterandoSenha());
        // Six characters pass the length rule, so only the difference in case causes this refusal.
        tenta(QStringLiteral("Nova99"), QStringLiteral("nova99"));
        QCOMPARE(dlg.ultimaMensagem(), QStringLiteral("A Nova Senha e sua Confirmação não Conferem!"));
        QVERIFY(f.alterandoSenha());
        // A digest of the user's other columns, taken before the change and compared after it,
        // shows that only the password is written.
        const QString antes = rhtest::scalar(QStringLiteral("SELECT md5(concat_ws('|', NOME, NUMMATRIC, CATEGORIA)) "
                                                            "FROM ZENT_USUARIOS WHERE CODUSUARIO = 7003"))
                                  .toString();
        tenta(QStringLiteral("Nova99"), QStringLiteral("Nova99"));
        // The two messages are the earlier refusals; a successful change shows none.
        QCOMPARE(dlg.textos().size(), 2);
        QVERIFY(!f.alterandoSenha());
        QVERIFY(f.btnOK->isEnabled() && f.btnCancelar->isEnabled() && f.btnAlterarSenha->isEnabled());
        // The stored form is lower-case md5 hex, the same that preparaBase() writes with the
        // database's md5().
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT SENHA FROM ZENT_USUARIOS WHERE CODUSUARIO = 7003")).toString(),
                 QStringLiteral("%1").arg(QString::fromLatin1(
                     QCryptographicHash::hash("Nova99", QCryptographicHash::Md5).toHex())));
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT md5(concat_ws('|', NOME, NUMMATRIC, CATEGORIA)) "
                                               "FROM ZENT_USUARIOS WHERE CODUSUARIO = 7003"))
                     .toString(),
                 antes);
        // Refusals inside the change panel do not count as failed logins.
        QCOMPARE(f.falhas(), 0);

        // The old password no longer works; the new one does.
        f.edtMatricula->setText(QString::number(apptest::matricula(7003)));
        f.edtSenha->setText(apptest::senha());
        f.btnOK->click();
        QCOMPARE(f.falhas(), 1);
        // Only the password is entered again, so the registration must have stayed in its field
        // after the refusal.
        f.edtSenha->setText(QStringLiteral("Nova99"));
        // Key_Enter is the keypad key, which must confirm the login from the password field.
        QTest::keyClick(f.edtSenha, Qt::Key_Enter);
        QVERIFY(f.sucesso());
    }

    void escapeRules()
    {
        DialogosRoteiro dlg;
        {
            // Esc in the password panel leaves the change, keeping the stored password.
            TFrmSenha f(apptest::argumentos());
            f.edtMatricula->setText(QString::number(apptest::matricula(7003)));
            f.edtSenha->setText(apptest::senha());
            f.btnAlterarSenha->click();
            // Typed but never submitted, so leaving the panel must discard it.
            f.edtNovaSenha->setText(QStringLiteral("abcdef"));
            QTest::keyClick(f.edtNovaSenha, Qt::Key_Escape);
            QVERIFY(!f.alterandoSenha());
            QVERIFY(f.btnOK->isEnabled());
            // Rejected is also the initial result of a dialog, so this shows only that it was not
            // accepted.
            QCOMPARE(f.result(), int(QDialog::Rejected));
            QCOMPARE(rhtest::scalar(QStringLiteral("SELECT SENHA = md5('%1') FROM ZENT_USUARIOS WHERE CODUSUARIO = 7003")
                                        .arg(apptest::senha()))
                         .toBool(),
                     true);
            // Esc on a button does nothing; in a text box it cancels the login.
            bool fechou = false;
            // Connected after the panel test, so it records only the two Esc presses that follow.
            connect(&f, &QDialog::finished, this, [&fechou] { fechou = true; });
            QTest::keyClick(f.btnOK, Qt::Key_Escape);
            QVERIFY(!fechou);
            QTest::keyClick(f.edtMatricula, Qt::Key_Escape);
            QVERIFY(fechou);
            QVERIFY(!f.sucesso());
        }
        QCOMPARE(dlg.textos(), QStringList());
    }

    void databaseErrorKeepsTheDialogOpen()
    {
        DialogosRoteiro dlg;
        TFrmSenha f(apptest::argumentos());
        bool fechou = false;
        connect(&f, &QDialog::finished, this, [&fechou] { fechou = true; });
        // With the table renamed, the authorisation query fails although the password is right.
        rhtest::exec(QStringLiteral("ALTER TABLE ZENT_AUTAPLICACOES RENAME TO ZENT_AUTAPLICACOES_X"));
        f.edtMatricula->setText(QString::number(apptest::matricula(7003)));
        f.edtSenha->setText(apptest::senha());
        f.btnOK->click();
        // Renamed back before the first check, because a failed check leaves the test at once and
        // the next preparaBase() could not empty the missing table.
        rhtest::exec(QStringLiteral("ALTER TABLE ZENT_AUTAPLICACOES_X RENAME TO ZENT_AUTAPLICACOES"));
        QVERIFY(!fechou);
        QCOMPARE(dlg.mensagens.size(), 1);
        QCOMPARE(dlg.mensagens.first().tipo, TipoMensagem::Erro);
        // PostgreSQL folds unquoted names to lower case, so its error text has the table name in
        // that form.
        QVERIFY2(dlg.ultimaMensagem().contains(QStringLiteral("zent_autaplicacoes")), qPrintable(dlg.ultimaMensagem()));
        // The same dialog then logs in.
        f.btnOK->click();
        // The fields kept their contents after the error, so clicking OK again was enough to log
        // in.
        QVERIFY(fechou);
        QVERIFY(f.sucesso());
    }
};
// The .moc include below is needed because a class with Q_OBJECT is defined in this source file;
// without it the program would not link.
RH_TEST(TstFrmSenha)
#include "tst_frmsenha.moc"
