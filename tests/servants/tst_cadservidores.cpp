/*
 * Drives the servant registration window through its own boxes and actions and checks three
 * things: the state of its data sets, the dialogs it raises and the rows that reached the
 * database. Most tests press actNovo, let preenche type a complete servant, disturb one thing and
 * trigger actSalvar, while others load an existing servant by code. The Ambiente member is shared
 * by the tests: it records messages and previews, and replies to questions must be queued in it
 * before the action that asks them. Two tests also count statements and waits for the server, so
 * an extra query in the window can fail them.
 */
#include "ambiente.h"
#include "data/dberro.h"
#include "platform/report/rendered.h"
#include "servants/cadservidores.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

using namespace rh;

namespace {

// Reads the literal as UTF-8, which the accented messages compared below depend on.
QString s(const char *t) { return QString::fromUtf8(t); }

// Imitates a user's choice in a combo box. setCurrentIndex alone never emits activated, which Qt
// keeps for choices made by the user, so the signal is emitted by hand for whatever listens to it.
// The text must match an entry exactly, case included. A missing text is recorded as a failure,
// but the macro returns from this helper and the caller runs on.
void escolhe(QComboBox *c, const QString &texto)
{
    const int i = c->findText(texto);
    QVERIFY2(i >= 0, qPrintable(texto));
    c->setCurrentIndex(i);
    Q_EMIT c->activated(i);
}

// Fills everything a new servant needs.
void preenche(TForm_CadServidores &w, int matricula)
{
    // The callers trigger actNovo first, so the boxes are already attached to a new record. The
    // registration number is the one value that varies, which lets a test find its own row
    // afterwards. Father's name, e-mail and the sector are left out, and the save still succeeds
    // without them.
    w.edMatricula->setText(QString::number(matricula));
    w.edNome->setText(s("CARLOS ALBERTO NUNES"));
    escolhe(w.cbSexo, s("M"));
    w.edMae->setText(s("JOANA NUNES"));
    // Dates are typed day first, so this is 2 March 1975.
    w.edDtNasc->setText(s("02/03/1975"));
    w.edEndereco->setText(s("RUA DOIS"));
    w.edBairro->setText(s("BATEL"));
    escolhe(w.cbTipoLogradouro, s("RUA"));
    w.edCep->setText(s("80000-001"));
    escolhe(w.cbEstadoCivil, s("Solteiro"));
    w.edIdentidade->setText(s("998877"));
    w.edDtEmissao->setText(s("01/01/1995"));
    // The list shows code and description together, but the column receives the code:
    // novoServidorSalvaOPar looks for 'SSP' in ORGAOEMISSOR.
    escolhe(w.cbOrgaoEmissor, s("SSP - SECRETARIA DE SEGURANCA"));
    escolhe(w.cbUfEmissor, s("PR"));
    w.edDtAdmissao->setText(s("01/03/2010"));
    escolhe(w.cbCategoria, s("PROFESSOR"));
    escolhe(w.cbCargo, s("PROFESSOR"));
    escolhe(w.cbCargaHoraria, s("40 h"));
    escolhe(w.cbUnidade, s("CENTRO"));
    w.edBanco->setText(s("1"));
    w.edAgencia->setText(s("321"));
    w.edConta->setText(s("654"));
}

} // namespace

// One Ambiente serves the whole class, and a window is built afresh inside each test, so no form
// state passes from one test to the next. Rows do stay behind after a save, which is why the tests
// use different registration numbers. Q_OBJECT in a source file needs the .moc include at the end.
class TstCadServidores : public QObject
{
    Q_OBJECT
    srvtest::Ambiente amb;

private Q_SLOTS:
    // QTest calls init before the first test as well, so inicia runs twice at the start and once
    // more per test or data row, against a single termina. It has to bear being repeated.
    void initTestCase() { amb.inicia(); }
    void init() { amb.inicia(); }
    // Runs after every test and data row, including those that failed or were skipped half-way.
    void cleanup() { amb.verificaLimpo(); }
    void cleanupTestCase() { amb.termina(); }

    // The tool bar's commands show their letter and answer Alt+letter.
    void comandosPelasTeclas()
    {
        // The window must be shown and active here, since shortcuts are delivered through the
        // active window.
        TForm_CadServidores w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QList<QPair<QAction *, QString>> acoes{
            {w.actNovo, s("&Novo")},       {w.actEditar, s("&Editar")},   {w.actExcluir, s("E&xcluir")},
            {w.actSalvar, s("&Salvar")},   {w.actCancelar, s("&Cancelar")}, {w.actPesquisar, s("&Pesquisar")},
            {w.actImprimir, s("&Imprimir")}, {w.actFechar, s("&Fechar")}};
        for (const auto &[acao, texto] : acoes) {
            // The tool bar creates the button for an action itself, so it has to be asked for it.
            auto *botao = qobject_cast<QToolButton *>(w.tbBotoes->widgetForAction(acao));
            QVERIFY(botao);
            QCOMPARE(botao->text(), texto);
        }
        w.activateWindow();
        // Focus sits in a text box, the usual case while typing, and the letter must still reach
        // the tool bar.
        w.edNome->setFocus();
        QTest::keyClick(&w, Qt::Key_N, Qt::AltModifier);
        // A button answers its shortcut with an animated click, so the action fires a moment later
        // and the state is polled instead of read once.
        QTRY_VERIFY(w.QryUsuario.estado() == DataSet::Estado::Inserindo);
        QTest::keyClick(&w, Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(w.QryUsuario.estado() != DataSet::Estado::Inserindo);
        w.close();
    }

    // A servant is a pair of rows, one in ZENT_USUARIOS and one in ZENT_SERVIDORES, joined by
    // CODSERVIDOR = CODUSUARIO. One save has to write both with the same key.
    void novoServidorSalvaOPar()
    {
        TForm_CadServidores w;
        QVERIFY(!w.actEditar->isEnabled());
        w.actNovo->trigger();
        QVERIFY(w.QryUsuario.estado() == DataSet::Estado::Inserindo);
        // Checked before anything is typed: a new record starts with country 56 and situation 'A'
        // already filled in.
        QCOMPARE(w.QryUsuario.value(s("CODPAIS")).toInt(), 56);
        QCOMPARE(w.QryServidor.asString(s("SITUACAO")), s("A"));
        preenche(w, 7000001);
        // Another connection inserts a person meanwhile: the key read back is still ours.
        rhtest::exec(s("INSERT INTO ZENT_USUARIOS (CATEGORIA, NOME) VALUES ('P', 'OUTRA PESSOA')"),
                     rhtest::database(s("observador")));
        w.actSalvar->trigger();
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        // The key is read from the person's data set after the save, so it shows what the window
        // itself believes the new code to be.
        const int cod = w.QryUsuario.value(s("CODUSUARIO")).toInt();
        QVERIFY(cod > 0);
        QCOMPARE(w.QryServidor.value(s("CODSERVIDOR")).toInt(), cod);
        // The join yields a row only when both halves were stored under one key. CATEGORIA 'S' is
        // not typed by preenche: it is supplied by the window.
        QCOMPARE(srvtest::commitadas(s("SELECT count(*) FROM ZENT_USUARIOS u JOIN ZENT_SERVIDORES sv ON "
                                        "sv.CODSERVIDOR = u.CODUSUARIO WHERE u.NUMMATRIC = 7000001 AND "
                                        "u.NOME = 'CARLOS ALBERTO NUNES' AND u.CATEGORIA = 'S' "
                                        "AND u.ORGAOEMISSOR = 'SSP'")),
                 1);
        QVERIFY(!w.editando());
        QVERIFY(w.actEditar->isEnabled());
        w.close();
    }

    // The rows use separate registration numbers because both end with a saved servant, and the
    // second count must not find the first one's row.
    void sessaoEncerradaDuranteAEdicao_data()
    {
        QTest::addColumn<bool>("transacaoAberta");
        QTest::addColumn<int>("matricula");
        // Nothing pending on the lost session: the save simply runs on a new one.
        QTest::newRow("nada pendente") << false << 7000013;
        // Sub-record writes were waiting for this save: they are gone with the session,
        // the user is told, and saves again on a new session.
        QTest::newRow("gravacoes pendentes") << true << 7000014;
    }
    // Ends the window's database session from outside while a new servant is being typed, then
    // saves. With no transaction open a single click must do; with one open the first click
    // reports the loss and the second one saves.
    void sessaoEncerradaDuranteAEdicao()
    {
        QFETCH(bool, transacaoAberta);
        QFETCH(int, matricula);
        // Name and district are part of the condition, so the count reaches 1 only if the typed
        // values survived the lost session.
        const QString conta = s("SELECT count(*) FROM ZENT_USUARIOS u JOIN ZENT_SERVIDORES sv ON "
                                "sv.CODSERVIDOR = u.CODUSUARIO WHERE u.NUMMATRIC = %1 "
                                "AND u.NOME = 'CARLOS ALBERTO NUNES' AND u.BAIRRO = 'BATEL'")
                                .arg(matricula);
        TForm_CadServidores w;
        w.show();
        w.actNovo->trigger();
        preenche(w, matricula);
        Conexao &c = TDM::instancia().conexao();
        // Opens the transaction directly, in place of the sub-record writes that would have opened
        // it.
        if (transacaoAberta)
            c.entraEdicao();
        // Has to be read before the session ends: it names the backend to stop, and the last check
        // compares against it.
        const int pid = c.valor(s("SELECT pg_backend_pid()")).toInt();
        // Sent through another connection, so the answer does not travel over the session being
        // ended.
        rhtest::exec(s("SELECT pg_terminate_backend(%1)").arg(pid), rhtest::database(s("observador")));
        // pg_terminate_backend only sends a signal and returns, so the backend gets a moment to
        // exit before the save meets the closed connection.
        QTest::qWait(100);

        w.actSalvar->trigger();
        if (transacaoAberta) {
            QVERIFY2(amb.dialogos->mensagens.size() == 1, qPrintable(amb.dialogos->textos().join(s(" | "))));
            // One message for the click: the session is gone (whichever step met it first).
            QVERIFY2(amb.dialogos->ultimaMensagem().contains(DbError::textoConexaoPerdida()),
                     qPrintable(amb.dialogos->ultimaMensagem()));
            // Nothing may be stored by the first click, as the writes that belonged with it were
            // lost.
            QCOMPARE(srvtest::commitadas(conta), 0);
            // The typed values are still there and the save can be repeated.
            QVERIFY(w.editando());
            QCOMPARE(w.edNome->text(), s("CARLOS ALBERTO NUNES"));
            QVERIFY(w.actSalvar->isEnabled());
            QVERIFY(w.actCancelar->isEnabled());
            w.actSalvar->trigger();
        }
        // With an open transaction the total is still 1 after two clicks, so the repeated save
        // raised no message of its own. Without one it is 0.
        QVERIFY2(amb.dialogos->mensagens.size() == (transacaoAberta ? 1 : 0), qPrintable(amb.dialogos->textos().join(s(" | "))));
        QCOMPARE(srvtest::commitadas(conta), 1);
        QVERIFY(!w.editando());
        // A different backend number shows that the same Conexao object now works on a new
        // session.
        QVERIFY(c.valor(s("SELECT pg_backend_pid()")).toInt() != pid);
        w.close();
    }

    // Return must leave a combo box as it leaves a text box, so the form can be filled from the
    // keyboard alone.
    void enterPassaDosCombos()
    {
        TForm_CadServidores w;
        w.show();
        // QApplication::focusWidget reports a widget only while the application has an active
        // window.
        QApplication::setActiveWindow(&w);
        w.actNovo->trigger();
        for (QComboBox *c : {w.cbSexo, w.cbEstadoCivil, w.cbCargo}) {
            c->setFocus();
            // Confirms that the box really had the focus. Without this the check after the key
            // press would also pass for a box that never received it.
            QCOMPARE(QApplication::focusWidget(), c);
            QTest::keyClick(c, Qt::Key_Return);
            QVERIFY2(QApplication::focusWidget() != c, qPrintable(c->objectName()));
        }
        // A plain box moves on as well.
        w.edNome->setFocus();
        QTest::keyClick(w.edNome, Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != w.edNome);
        // The new record is still open, so closing asks whether to save. No discards it and lets
        // the window go; the other tests that end while editing queue the same reply.
        amb.dialogos->respostas.enqueue(QMessageBox::No);
        w.close();
    }

    // Each row pairs the object name of a control with the exact message expected when that
    // control alone is empty. A renamed control fails at findChild, and a new mandatory field
    // needs a row here and a value in preenche.
    void mensagensDeObrigatorios_data()
    {
        QTest::addColumn<QString>("controle");
        QTest::addColumn<QString>("mensagem");
        const char *casos[][2] = {{"edNome", "Nome não informado!!!"},
                                  {"edMatricula", "Matricula não informada!!!"},
                                  {"cbSexo", "Sexo não informado!!!"},
                                  {"edMae", "Nome da Mãe não informado!!!"},
                                  {"edDtNasc", "Data de nascimento não informada!!!"},
                                  {"edEndereco", "Endereco não informado!!!"},
                                  {"edBairro", "Bairro não informado!!!"},
                                  {"cbTipoLogradouro", "Tipo do Logradouro não informado!!!"},
                                  {"edCep", "CEP não informado!!!"},
                                  {"cbEstadoCivil", "Estado Civil não informado!!!"},
                                  {"edIdentidade", "RG não informado!!!"},
                                  {"edDtEmissao", "Data da Emissão do RG não informado!!!"},
                                  {"cbOrgaoEmissor", "Orgão Emissor não informado!!!"},
                                  {"cbUfEmissor", "UF do Emissor não informado!!!"},
                                  {"edDtAdmissao", "Data da Admissão não informada!!!"},
                                  {"cbCategoria", "Categoria do servidor não informada!!!"},
                                  {"cbCargo", "Cargo do servidor não informado!!!"},
                                  {"cbCargaHoraria", "Carga Horária do servidor não informada!!!"},
                                  {"cbUnidade", "Unidade do servidor não informada!!!"},
                                  {"edBanco", "Banco não informado!!!"},
                                  {"edAgencia", "Agencia não informada!!!"},
                                  {"edConta", "Conta não informada!!!"}};
        // The control name doubles as the row's name, so a failure points at the field. The
        // messages carry accents and are therefore read as UTF-8.
        for (const auto &c : casos)
            QTest::newRow(c[0]) << QString::fromLatin1(c[0]) << QString::fromUtf8(c[1]);
    }
    void mensagensDeObrigatorios()
    {
        QFETCH(QString, controle);
        QFETCH(QString, mensagem);
        TForm_CadServidores w;
        w.actNovo->trigger();
        // Everything is filled first and one control emptied afterwards, so the message cannot
        // come from another missing field and does not depend on the order of the checks.
        preenche(w, 7000002);
        QWidget *c = w.findChild<QWidget *>(controle);
        QVERIFY(c);
        // A box with an input mask keeps its separators when nothing is typed, so it gets the
        // blank date pattern; an unmasked one gets an empty string. A combo box is emptied with
        // index -1, which means no choice.
        if (auto *e = qobject_cast<QLineEdit *>(c))
            e->setText(e->inputMask().isEmpty() ? QString() : s("  /  /    "));
        else
            qobject_cast<QComboBox *>(c)->setCurrentIndex(-1);
        w.actSalvar->trigger();
        QCOMPARE(amb.dialogos->mensagens.size(), 1);
        QCOMPARE(amb.dialogos->mensagens.first().texto, mensagem);
        QCOMPARE(amb.dialogos->mensagens.first().titulo, s("Atenção"));
        // A refused save leaves both halves of the pair in insertion, so the user can fill the gap
        // and try again.
        QVERIFY(w.QryUsuario.estado() == DataSet::Estado::Inserindo);
        QVERIFY(w.QryServidor.estado() == DataSet::Estado::Inserindo);
        QCOMPARE(srvtest::commitadas(s("SELECT count(*) FROM ZENT_USUARIOS WHERE NUMMATRIC = 7000002")), 0);
        amb.dialogos->respostas.enqueue(QMessageBox::No);
        w.close();
    }

    // The e-mail is optional, since preenche leaves it empty and the save passes, but a typed one
    // is checked. This address has no dot after the @ and is refused.
    void emailInvalido()
    {
        TForm_CadServidores w;
        w.actNovo->trigger();
        preenche(w, 7000003);
        w.edEmail->setText(s("carlos@semponto"));
        w.actSalvar->trigger();
        QCOMPARE(amb.dialogos->ultimaMensagem(), s("EMAIL INVÁLIDO"));
        QVERIFY(w.editando());
        amb.dialogos->respostas.enqueue(QMessageBox::No);
        w.close();
    }

    // A servant's sector must belong to the chosen unit. Moving servant 900 to NORTE while the
    // sector stays is refused, and going back to CENTRO within the same edit makes the save
    // possible again.
    void lotacaoDeOutraUnidade()
    {
        TForm_CadServidores w;
        QVERIFY(w.carregaServidor(900));
        // Guards the premise: without a sector on record there would be nothing to conflict with
        // the new unit.
        QCOMPARE(w.edSetorLotacao->text().isEmpty(), false);
        w.actEditar->trigger();
        escolhe(w.cbUnidade, s("NORTE"));
        w.actSalvar->trigger();
        QCOMPARE(amb.dialogos->ultimaMensagem(), s("O SETOR DE LOTAÇÃO NÃO PERTENCE A ESTA UNIDADE ESCOLAR."));
        QVERIFY(w.editando());
        escolhe(w.cbUnidade, s("CENTRO"));
        // Drops the refusal already recorded, so the empty list checked below speaks for the
        // second save alone.
        amb.dialogos->limpa();
        // Gives the second save a change that can be looked up in the table.
        w.edPai->setText(s("JOSE SOUZA"));
        w.actSalvar->trigger();
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        QCOMPARE(srvtest::commitadas(s("SELECT count(*) FROM ZENT_USUARIOS WHERE CODUSUARIO = 900 AND PAI = 'JOSE SOUZA'")), 1);
        w.close();
    }

    // A number already in use ends the insertion altogether instead of just emptying the box. That
    // is why no reply is queued for closing.
    void matriculaRepetidaDescartaONovo()
    {
        TForm_CadServidores w;
        w.actNovo->trigger();
        w.edMatricula->setText(s("1234567"));
        // setText does not emit editingFinished, which Qt sends on Return or when the focus
        // leaves, so leaving the box is imitated here.
        Q_EMIT w.edMatricula->editingFinished();
        QCOMPARE(amb.dialogos->ultimaMensagem(), s("NUMERO DE MATRÍCULA JÁ CADASTRADO !!!"));
        QVERIFY(!w.editando());
        QVERIFY(w.QryServidor.estado() != DataSet::Estado::Inserindo);
        QVERIFY(w.actNovo->isEnabled());
        w.close();
    }

    // The group for substitute teachers is enabled by the category. Leaving that category must
    // also clear the contract dates, or a regular teacher would keep values in a group that can no
    // longer be edited.
    void professorSubstituto()
    {
        TForm_CadServidores w;
        w.actNovo->trigger();
        escolhe(w.cbCategoria, s("PROFESSOR SUBSTITUTO"));
        QVERIFY(w.gbSubstituto->isEnabled());
        w.edDtAdmissao->setText(s("01/03/2010"));
        Q_EMIT w.edDtAdmissao->editingFinished();
        // The limit is derived from the admission date: 1 March 2010 plus 728 days is 27 February
        // 2012.
        QCOMPARE(w.QryServidor.value(s("DTLIMITEVIGENCIA")).toDate(), QDate(2012, 2, 27));
        w.edDtProrrogacao->setText(s("01/03/2011"));
        escolhe(w.cbCategoria, s("PROFESSOR"));
        QVERIFY(!w.gbSubstituto->isEnabled());
        QVERIFY(w.QryServidor.isNull(s("DTLIMITEVIGENCIA")));
        QVERIFY(w.QryServidor.isNull(s("DTPRORROGACONTRATO")));
        amb.dialogos->respostas.enqueue(QMessageBox::No);
        w.close();
    }

    // Switches to foreigner and back, following the fields that change along with the nationality.
    void nacionalidade()
    {
        TForm_CadServidores w;
        w.actNovo->trigger();
        escolhe(w.cbNacionalidade, s("Estrangeiro"));
        QCOMPARE(w.QryUsuario.value(s("CODCIDADES")).toInt(), 5638);
        QCOMPARE(w.QryUsuario.asString(s("ESTADONASC")), s("--"));
        QCOMPARE(w.cbEstadoNasc->currentText(), s("--"));
        // isHidden tells the panel's own setting. isVisible would be false here in either case,
        // because the window itself is never shown.
        QVERIFY(!w.pnlEstrangeiro->isHidden());
        w.edCidadeNascEstr->setText(s("LISBOA"));
        escolhe(w.cbNacionalidade, s("Brasileiro Nato"));
        QCOMPARE(w.QryUsuario.value(s("CODPAIS")).toInt(), 56);
        // The foreign city typed above is cleared on the way back, while CODCIDADES keeps the 5638
        // set for the foreigner.
        QVERIFY(w.QryUsuario.isNull(s("CIDADENASC")));
        QCOMPARE(w.QryUsuario.value(s("CODCIDADES")).toInt(), 5638);
        QVERIFY(w.pnlEstrangeiro->isHidden());
        amb.dialogos->respostas.enqueue(QMessageBox::No);
        w.close();
    }

    void perfilConsulta()
    {
        // Set before the window is built, so the profile is already in force when its actions are
        // first enabled or disabled.
        sessao().Perfil = s("C");
        TForm_CadServidores w;
        QVERIFY(w.carregaServidor(900));
        for (QAction *a : {w.actNovo, w.actEditar, w.actExcluir, w.actSalvar, w.actCancelar, w.actExportar})
            QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
        // Loading, searching and printing stay open to this profile; what is closed is changing or
        // exporting.
        QVERIFY(w.actPesquisar->isEnabled());
        QVERIFY(w.actImprimir->isEnabled());
        w.close();
    }

    // Statements the server runs while the register opens and loads a servant,
    // read from the server's own log (the driver's PREPARE, EXECUTE and DEALLOCATE
    // round trips included).
    void comandosAoAbrirECarregar()
    {
        // The log is looked for beside the data directory, one level up, under the name
        // server.log. Where it cannot be opened, as with a server on another machine, the test is
        // skipped.
        const QString pasta = amb.dm->conexao().valor(s("SELECT current_setting('data_directory')")).toString();
        QFile log(pasta + s("/../server.log"));
        if (!log.open(QIODevice::ReadOnly))
            QSKIP("the server's log is not readable from here");
        // Log lines are told apart by backend number, so statements of other connections are not
        // counted.
        const QString pid = amb.dm->conexao().valor(s("SELECT pg_backend_pid()")).toString();
        // The last argument, false, makes the setting hold for the session and not just for the
        // current transaction. It is put back to 'none' after the measurement.
        amb.dm->conexao().valor(s("SELECT set_config('log_statement', 'all', false)"));
        // The two marker statements are logged like any other and so delimit the stretch of log to
        // count.
        amb.dm->conexao().valor(s("SELECT 'contagem-inicio'"));
        {
            TForm_CadServidores w;
            QVERIFY(w.carregaServidor(900));
            amb.dm->conexao().valor(s("SELECT 'contagem-fim'"));
            w.close();
        }
        amb.dm->conexao().valor(s("SELECT set_config('log_statement', 'none', false)"));
        QStringList comandos;
        bool dentro = false;
        const QString marca = s("[") + pid + s("] LOG:  ");
        // Lines without this backend's mark are passed over. A statement that spans several lines
        // therefore counts once, by its first line.
        while (!log.atEnd()) {
            const QString linha = QString::fromUtf8(log.readLine()).trimmed();
            const qsizetype i = linha.indexOf(marca);
            if (i < 0)
                continue;
            const QString texto = linha.mid(i + marca.size());
            // Starting over at each start marker drops what came before it, including the traces
            // of a marker logged more than once.
            if (texto.contains(s("'contagem-inicio'"))) {
                dentro = true;
                comandos.clear();
                continue;
            }
            if (texto.contains(s("'contagem-fim'")))
                break;
            if (dentro && (texto.startsWith(s("statement:")) || texto.startsWith(s("execute"))))
                comandos << texto;
        }
        // Without a start marker the list would be empty and would pass every limit below.
        QVERIFY(dentro);
        qInfo("statements to open the register and load a servant: %d", int(comandos.size()));
        // One read per list (the countries twice: the schooling tab keeps its own copy) and
        // prepare, execute and deallocate per parameterised list; never one per lookup row.
        QVERIFY2(comandos.size() <= 60, qPrintable(comandos.join(QLatin1Char('\n'))));
        QVERIFY(comandos.filter(s("FROM GER_PAISES")).size() <= 2);
        QVERIFY(comandos.filter(s("FROM RECH_CARGOS")).size() <= 1);
    }

    // Waits for the server on a campus link, measured from a session of its own
    // (nothing prepared yet, no table known): opening the register with a servant,
    // loading another one and saving.
    void esperasPeloServidorComASessaoNova()
    {
        // A second servant, from another state (his cities are another list).
        rhtest::exec(s("INSERT INTO ZENT_USUARIOS (CODUSUARIO, CATEGORIA, NUMMATRIC, NOME, ESTADO, ESTADONASC, "
                       "NACIONALIDADE) VALUES (8951, 'S', 8951001, 'BRUNO LIMA', 'SC', 'SC', 1) ON CONFLICT DO NOTHING"));
        // Both inserts skip a row that already exists, so the test can be repeated on the same
        // database.
        rhtest::exec(s("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, SITUACAO, CODUNIDADE) VALUES (8951, 'A', 1) "
                       "ON CONFLICT DO NOTHING"));
        Conexao &con = amb.dm->conexao();
        // Keeps a handle to the original connection, to be put back at the end.
        const QSqlDatabase antiga = con.db();
        // The clone copies the connection settings but not the session, so it must be opened and
        // starts with nothing prepared.
        QSqlDatabase nova = QSqlDatabase::cloneDatabase(antiga, s("sessao_nova"));
        QVERIFY(nova.open());
        con.setDb(nova);
        // Puts the old connection back in its destructor, so it also happens when a failed check
        // returns early. The window pointer is declared later and is thus destroyed first, while
        // the new session is still in place.
        struct Volta
        {
            Conexao &c;
            QSqlDatabase db;
            ~Volta() { c.setDb(db); }
        } volta{con, antiga};
        struct Medida
        {
            int idas, comandos;
        };
        // Returns the growth of both counters while the given step runs: idas for waits, comandos
        // for statements.
        auto mede = [&con](auto &&acao) {
            const int idas = con.idas(), comandos = con.contador();
            acao();
            return Medida{con.idas() - idas, con.contador() - comandos};
        };
        // A pointer, because the window is created inside the first measured step and used again
        // by the next two.
        std::unique_ptr<TForm_CadServidores> w;
        const Medida abrir = mede([&] {
            w = std::make_unique<TForm_CadServidores>();
            QVERIFY(w->carregaServidor(8951));
        });
        const Medida outro = mede([&] { QVERIFY(w->carregaServidor(900)); });
        // Covers entering the edit, typing and saving, so all three share the limit of 3 waits and
        // 8 statements.
        const Medida salvar = mede([&] {
            w->actEditar->trigger();
            w->edBairro->setText(s("BAIRRO MEDIDO"));
            w->actSalvar->trigger();
        });
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        QVERIFY(!w->editando());
        // Shows that the measured save did store something; a save that did nothing would look
        // cheap.
        QCOMPARE(srvtest::commitadas(s("SELECT count(*) FROM ZENT_USUARIOS WHERE CODUSUARIO = 900 AND "
                                       "BAIRRO = 'BAIRRO MEDIDO'")),
                 1);
        qInfo("open+load: %d waits, %d statements; next: %d, %d; save: %d, %d", abrir.idas, abrir.comandos, outro.idas,
              outro.comandos, salvar.idas, salvar.comandos);
        QVERIFY2(abrir.idas <= 6, qPrintable(QString::number(abrir.idas)));
        QVERIFY2(outro.idas <= 3, qPrintable(QString::number(outro.idas)));
        QVERIFY2(salvar.idas <= 3, qPrintable(QString::number(salvar.idas)));
        // One statement per data set shown (never one per row), the session's first
        // statements prepared in the same flights.
        QVERIFY2(abrir.comandos <= 32, qPrintable(QString::number(abrir.comandos)));
        QVERIFY2(outro.comandos <= 12, qPrintable(QString::number(outro.comandos)));
        QVERIFY2(salvar.comandos <= 8, qPrintable(QString::number(salvar.comandos)));
        w->close();
    }

    void imprimeFicha()
    {
        TForm_CadServidores w;
        // Nothing loaded: no card.
        w.actImprimir->trigger();
        // QAction::trigger does nothing on a disabled action, so this message also shows that
        // printing is enabled with no servant loaded.
        QCOMPARE(amb.dialogos->ultimaMensagem(), s("SERVIDOR NÃO ENCONTRADO"));
        QVERIFY(amb.dialogos->visualizados.isEmpty());
        amb.dialogos->limpa();
        QVERIFY(w.carregaServidor(900));
        QVERIFY(w.actImprimir->isEnabled());
        QCOMPARE(w.actImprimir->toolTip(), s("IMPRIMIR FICHA"));
        w.actImprimir->trigger();
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        QCOMPARE(amb.dialogos->visualizados.size(), 1);
        // The preview is recorded as a variant holding the rendered document, so its pages and
        // texts can be examined without a viewer.
        const auto doc = amb.dialogos->visualizados.first().value<report::RenderedDocument>();
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(doc.texts().contains(s("FICHA CADASTRAL")));
        QVERIFY(doc.texts().contains(s("ANA MARIA SOUZA")));
        // The data set in the shared data module must be closed again once the card has been
        // produced.
        QVERIFY(!amb.dm->QryServidores.isOpen());
        // Not while editing.
        w.actEditar->trigger();
        QVERIFY(!w.actImprimir->isEnabled());
        amb.dialogos->respostas.enqueue(QMessageBox::No);
        w.close();
    }

    void excluiOPar()
    {
        rhtest::exec(s("INSERT INTO ZENT_USUARIOS (CODUSUARIO, CATEGORIA, NUMMATRIC, NOME) VALUES (950, 'S', 950, 'X')"));
        rhtest::exec(s("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, SITUACAO) VALUES (950, 'A')"));
        TForm_CadServidores w;
        QVERIFY(w.carregaServidor(950));
        // Queued before the trigger, as the question is asked and answered inside it.
        amb.dialogos->respostas.enqueue(QMessageBox::Yes);
        w.actExcluir->trigger();
        QCOMPARE(amb.dialogos->mensagens.first().texto, s("Deseja realmente EXCLUIR?"));
        // Adds the counts of both tables, so 0 means that neither half of the pair was left
        // behind.
        QCOMPARE(srvtest::commitadas(s("SELECT (SELECT count(*) FROM ZENT_USUARIOS WHERE CODUSUARIO = 950) + "
                                        "(SELECT count(*) FROM ZENT_SERVIDORES WHERE CODSERVIDOR = 950)")),
                 0);
        QVERIFY(!w.servidorCarregado());
        w.close();
    }

    // One row per answer: Cancel keeps the window and stores nothing, No closes and stores
    // nothing, Yes stores and closes.
    void perguntaAoFechar_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("fecha");
        QTest::addColumn<int>("gravados");
        QTest::newRow("cancelar") << int(QMessageBox::Cancel) << false << 0;
        QTest::newRow("nao") << int(QMessageBox::No) << true << 0;
        QTest::newRow("sim") << int(QMessageBox::Yes) << true << 1;
    }
    void perguntaAoFechar()
    {
        QFETCH(int, resposta);
        QFETCH(bool, fecha);
        QFETCH(int, gravados);
        // Static, so it grows across the data rows: 7100001, 7100002, 7100003. The servant saved
        // by one row is never counted by another.
        static int matricula = 7100000;
        ++matricula;
        TForm_CadServidores w;
        w.show();
        w.actNovo->trigger();
        preenche(w, matricula);
        amb.dialogos->respostas.enqueue(QMessageBox::StandardButton(resposta));
        w.close();
        QCOMPARE(amb.dialogos->mensagens.first().texto, s("Deseja salvar as alterações antes de fechar?"));
        QCOMPARE(w.isVisible(), !fecha);
        QCOMPARE(srvtest::commitadas(s("SELECT count(*) FROM ZENT_USUARIOS WHERE NUMMATRIC = %1").arg(matricula)),
                 gravados);
        // After Cancel the record is still being edited, so a second close asks again and needs
        // its own reply.
        if (!fecha) {
            amb.dialogos->respostas.enqueue(QMessageBox::No);
            w.close();
        }
    }
};

RH_TEST(TstCadServidores)
#include "tst_cadservidores.moc"
