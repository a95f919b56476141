/*
 * Runs the servant register: one window that edits a person's row in QryUsuario and the matching
 * employment row in QryServidor as a single record. Both are data sets shared through TDM and are
 * tied to the boxes by two binders, while the lookup lists and the current assignment, headship
 * and licence are data sets of the window's own. A servant is brought in by carregaServidor, put
 * into edit by the new or edit button, checked by validaSalvar and written in one transaction by
 * BtnSalvarClick. Reads are announced in batches through Antecipacao before the reabre calls that
 * use them, so the request lists and those calls must stay in step. After a change of state,
 * HabilitaAbas and HabilitaBotoes bring panels and actions back in line with it.
 */
#include "servants/cadservidores.h"
#include "servants/historicoservidor.h"
#include "data/somenteleitura.h"

#include <optional>

#include "data/conexao.h"
#include "data/dberro.h"
#include "reports/fichacadastral.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "data/util.h"
#include "framework/janelas.h"
#include "framework/pesquisatabela.h"
#include "framework/registers/cadastros.h"
#include "platform/dialogs/dialogos.h"
#include "platform/settings/settings.h"
#include "servants/abas.h"
#include "organisation/cadlotacoes.h"
#include "organisation/chefiassetor.h"
#include "servants/cadlicencasservidores.h"
#include "servants/regrasservidor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolBar>

namespace rh {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

// Gives the text that the required-field check sees. An edit with an input mask shows its
// separators even when nothing was typed, so the slashes are removed and the rest trimmed: an
// untouched "  /  /    " becomes an empty string and counts as missing. A widget that is neither a
// combo nor a line edit also gives an empty string.
QString textoDe(const QWidget *w)
{
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentText();
    if (auto *e = qobject_cast<const QLineEdit *>(w)) {
        if (!e->inputMask().isEmpty()) {
            QString t = e->displayText();
            return t.remove(QLatin1Char('/')).trimmed();
        }
        return e->text();
    }
    return {};
}



// What reabre(ds, param, valor) will ask the server, to be read ahead with the rest.
void acrescenta(std::vector<Pedido> &pedidos, const DataSet &ds, const QString &param, const QVariant &valor)
{
    // The other parameters keep their current values and just this one is replaced, on a copy; the
    // data set itself is not touched. SQL and parameters must equal those of the later reabre, or
    // the row read ahead would not serve it.
    QVariantMap p = ds.params();
    p.insert(param, valor);
    pedidos.push_back({ds.sql(), p});
    // The connection may also have a request of its own for the table behind the updates; an empty
    // optional adds nothing.
    if (auto t = ds.conexao().pedidoDaTabela(ds.updateTable()))
        pedidos.push_back(*t);
}
} // namespace

// QryUsuario and QryServidor refer to data sets that live in TDM, so they outlast this window and
// may already be open when it is built. The other data sets belong to the window and share the TDM
// connection. The order of the body matters: controls, lists, rows, binders, tabs and then
// signals, since each stage uses the ones before it.
TForm_CadServidores::TForm_CadServidores(QWidget *parent)
    : TMaster(parent), QryUsuario(TDM::instancia().Query_UsuarioServidor),
      QryServidor(TDM::instancia().Query_Servidores), QrySituacao(TDM::instancia().conexao()),
      QryEscolaridades(TDM::instancia().conexao()), QryPlanos(TDM::instancia().conexao()),
      QryUnidades(TDM::instancia().conexao()), QryOrgaos(TDM::instancia().conexao()),
      QryLogradouros(TDM::instancia().conexao()), QryCargos(TDM::instancia().conexao()),
      QryCidadesNasc(TDM::instancia().conexao()), QryCidadesRes(TDM::instancia().conexao()),
      QryPaises(TDM::instancia().conexao()), QryLotacaoAtual(TDM::instancia().conexao()),
      QryChefia(TDM::instancia().conexao()), QryLicencaAtual(TDM::instancia().conexao())
{
    setObjectName(s("TForm_CadServidores"));
    setWindowTitle(s("Servidores"));
    // Closing does not delete the window by itself; closeEvent decides that, depending on whether
    // it sits in an MDI sub-window.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setModal(false);

    QrySituacao.setSql(s("SELECT * FROM RECH_SITUACAOSERVIDORES ORDER BY codsituacao"));
    QryEscolaridades.setSql(s("SELECT CODESCOLARIDADE, DESCRICAO FROM RECH_ESCOLARIDADES ORDER BY DESCRICAO"));
    QryPlanos.setSql(s("SELECT * FROM RECH_PLANOSSAUDE ORDER BY NOMEPLANO"));
    QryOrgaos.setSql(s("SELECT o.*, concat(o.SIGLA, ' - ', o.NOME) AS ROTULO FROM GER_ORGAOSEMISSORES o "
                       "ORDER BY o.SIGLA"));
    QryLogradouros.setSql(s("SELECT * FROM GER_TIPOLOGRADOUROS ORDER BY NOME"));
    QryCargos.setSql(s("SELECT * FROM RECH_CARGOS ORDER BY DESCRICAO"));
    QryCidadesNasc.setSql(
        s("SELECT CODCIDADES, SIGLAESTADO, CIDADE FROM GER_CIDADES WHERE SIGLAESTADO = :SIGLAESTADO ORDER BY CIDADE"));
    QryCidadesRes.setSql(s("SELECT * FROM GER_CIDADES WHERE SIGLAESTADO = :SIGLAESTADO ORDER BY CIDADE"));
    QryPaises.setSql(s("SELECT * FROM GER_PAISES ORDER BY NOME"));
    // The current assignment is the one without an end date. The LEFT JOIN keeps it even when its
    // sector is not in the view; CODUNIDADE then comes back null, a case validaSalvar tests for.
    QryLotacaoAtual.setSql(s("SELECT l.CODLOTACAO, l.CODSERVIDOR, l.CODSETOR, st.CODUNIDADE, st.DESCRICAO2 AS NOMESETOR "
                             "FROM RECH_LOTACOES l LEFT JOIN ZENT_VW_SETORES st ON st.CODSETOR = l.CODSETOR "
                             "WHERE l.DATAFINAL IS NULL AND l.CODSERVIDOR = :CODSERVIDOR"));
    QryChefia.setSql(s("SELECT codresponsavel, nomesetor, codsetor, codservidor, denominacao "
                       "FROM RECH_VW_RESPONSAVEIS_SEMFILTRO WHERE SITUACAO = 'ATIVO' AND codservidor = :CODSERVIDOR"));
    QryLicencaAtual.setSql(s("SELECT l.DESCLICENCA FROM RECH_LICENCASSERVIDORES ls "
                             "JOIN RECH_LICENCAS l ON l.CODLICENCA = ls.CODLICENCA "
                             "WHERE ls.SITUACAO = 'EM LICENÇA' AND ls.CODUSUARIO = :CODUSUARIO"));

    criaControles();

    // Opening: lists first, then both rows for code 0 (no servant), then the bindings.
    // The lists, the two rows for code 0 and what the tabs open are read in one flight,
    // kept until the window is built.
    preparaUnidades();
    // The read-ahead is held by this local until the constructor returns. It must come after
    // preparaUnidades, which fixes the SQL and parameter of the units list, because
    // pedidosDaAbertura copies them.
    Antecipacao antes(TDM::instancia().conexao(), pedidosDaAbertura());
    abreListas();
    // Noted before reabreLinhas opens the data set, otherwise it would be true in all cases.
    // liberaJanela uses it to decide whether the shared rows are left open on code 0 or closed.
    m_usuarioAberto = QryUsuario.isOpen();
    reabreLinhas(0);
    m_bdUsuario = new Binder(QryUsuario, this);
    m_bdServidor = new Binder(QryServidor, this);
    // Digits alone are accepted; the star lets the box be empty as well.
    edPis->setValidator(new QRegularExpressionValidator(QRegularExpression(s("\\d*")), edPis));
    liga();
    // Lengths the binder would otherwise take from the column sizes.
    auto limites = [this] {
        edMatricula->setMaxLength(7);
        edCpf->setMaxLength(14);
        edViaAtual->setMaxLength(2);
        edQtdDependentes->setMaxLength(2);
        edBanco->setMaxLength(3);
        edBancoPis->setMaxLength(3);
        edDtNasc->setMaxLength(10);
        edDataCasamento->setMaxLength(10);
    };
    // The limits are put back after each opening and each change of row. The rows for code 0 were
    // opened before these connections existed, so limites is also called once by hand below.
    for (DataSet *ds : {&QryUsuario, &QryServidor}) {
        connect(ds, &DataSet::afterOpen, this, limites);
        connect(ds, &DataSet::linhaAtualMudou, this, limites);
    }
    limites();
    // The CPF box takes punctuation; the column keeps the first eleven characters.
    connect(&QryUsuario, &DataSet::beforePost, this, [this] {
        const QString cpf = QryUsuario.asString(s("CPF"));
        if (cpf.size() > 11)
            QryUsuario.setValue(s("CPF"), cpf.left(11));
    });

    // The tabs read the data sets and controls of this window, so they are made once those are
    // ready. Their requests were already announced in pedidosDaAbertura.
    abaDependentes = new AbaDependentes(*this, tsDependentes);
    abaFormacoes = new AbaFormacoes(*this, tsFormacoes);
    abaProcessos = new AbaProcessos(*this, tsProcessos);

    // The generic lambdas swallow the checked flag that triggered and clicked carry, so the
    // handlers need no parameter.
    conecta(actNovo, &QAction::triggered, this, [this](auto &&...) { BtnNovoClick(); });
    conecta(actEditar, &QAction::triggered, this, [this](auto &&...) { BtnEditarClick(); });
    conecta(actExcluir, &QAction::triggered, this, [this](auto &&...) { BtnExcluirClick(); });
    conecta(actSalvar, &QAction::triggered, this, [this](auto &&...) { BtnSalvarClick(); });
    conecta(actCancelar, &QAction::triggered, this, [this](auto &&...) { BtnCancelarClick(); });
    conecta(actPesquisar, &QAction::triggered, this, [this](auto &&...) { BtnPesquisarClick(); });
    conecta(actImprimir, &QAction::triggered, this, [this](auto &&...) { BtnImprimirClick(); });
    conecta(actFechar, &QAction::triggered, this, [this](auto &&...) { close(); });
    conecta(actConsulta, &QAction::triggered, this, [this](auto &&...) { abaFormacoes->consultaF4(focusWidget()); });
    // activated reports a choice made by the user, not a value set by code. Methods that load or
    // preset a record therefore call the matching rules themselves, as BtnNovoClick does with
    // EstadoCivilChange and carregaServidor with NacionalidadeChange.
    conecta(cbNacionalidade, &QComboBox::activated, this, [this](int) { NacionalidadeChange(); });
    conecta(cbEstadoCivil, &QComboBox::activated, this, [this](int) { EstadoCivilChange(); });
    conecta(cbSituacao, &QComboBox::activated, this, [this](int) { SituacaoClick(); });
    conecta(cbCategoria, &QComboBox::activated, this, [this](int) { RegraCategoria(); });
    conecta(cbEstadoNasc, &QComboBox::activated, this, [this](int) { carregaCidadesNasc(cbEstadoNasc->currentText()); });
    conecta(cbEstado, &QComboBox::activated, this, [this](int) { carregaCidadesRes(cbEstado->currentText()); });
    // editingFinished comes when the box loses focus or Enter is pressed, so these rules run on a
    // finished entry and not on each key. BtnSalvarClick relies on this when it moves the focus
    // on.
    conecta(edDtAdmissao, &QLineEdit::editingFinished, this, [this] { DtAdmissaoExit(); });
    conecta(edMatricula, &QLineEdit::editingFinished, this, [this] { MatriculaExit(); });
    conecta(edEmail, &QLineEdit::editingFinished, this, [this] { EmailExit(); });
    conecta(btnGerar, &QPushButton::clicked, this, [this](auto &&...) { BtnGerarClick(); });
    conecta(btnLicencas, &QPushButton::clicked, this, [this](auto &&...) { BtnLicencasClick(); });
    conecta(btnLotacao, &QPushButton::clicked, this, [this](auto &&...) { BtnLotacaoClick(); });
    conecta(btnChefias, &QPushButton::clicked, this, [this](auto &&...) { BtnChefiasClick(); });
    conecta(btnPlanos, &QPushButton::clicked, this, [this](auto &&...) { BtnPlanosClick(); });
    conecta(actExportar, &QAction::triggered, this, [this](auto &&...) { BtnExportarClick(); });
    conecta(actHistorico, &QAction::triggered, this, [this](auto &&...) { BtnHistoricoClick(); });
    conecta(btnEnviar, &QPushButton::clicked, this, [this](auto &&...) { BtnEnviarClick(); });
    // eventFilter watches these three boxes to carry the user on to the documents tab.
    for (QWidget *w : std::initializer_list<QWidget *>{edMae, cbEstadoCivil, cbEstadoCasamento})
        w->installEventFilter(this);

    for (QAction *a : {actImprimir, actExportar})
        a->setVisible(true);
    // The reason for leaving is never typed: SituacaoClick fills it from the situation chosen. The
    // box below opens when the situation calls for it.
    edMotivoSaida->setEnabled(false);
    edCedido->setEnabled(false);

    // Drop-downs of short fixed lists never cut their longest entry.
    for (QComboBox *c : {cbSexo, cbNacionalidade, cbEstadoCivil, cbCategoria, cbCargaHoraria, cbClasse, cbNivel,
                         cbPadrao, cbEstadoNasc, cbEstado, cbUfEmissor, cbEstadoCasamento}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        c->setMinimumWidth(c->sizeHint().width());
    }

    resize(960, 548);
    pcPrincipal->setCurrentIndex(0);
    pcDados->setCurrentWidget(tsPessoais);
    HabilitaBotoes();
    HabilitaAbas(false);
    pnlSuperior->setEnabled(false);
}

// A window closed in the normal way was already released by closeEvent. One destroyed without
// closing still has to drop its pending edits and give the shared data sets back. Nothing may
// leave a destructor as an exception, so errors end here.
TForm_CadServidores::~TForm_CadServidores()
{
    if (!m_liberado) {
        try {
            if (QryUsuario.editando())
                QryUsuario.cancel();
            if (QryServidor.editando())
                QryServidor.cancel();
            liberaJanela();
        } catch (...) {
        }
    }
}

// An administrator gets the whole list of units, another user just the unit of the session. The
// restriction reaches beyond the combo, because the unit check in validaSalvar and the domain used
// by BtnGerarClick work from the same list.
void TForm_CadServidores::preparaUnidades()
{
    QString sql = s("SELECT CODUNIDADE, NOME, SIGLA, COD_INSTITUICAO_QACADEMICO, EMAIL_DOMINIO, "
                    "COD_DEPARTAMENTO_QACADEMICO FROM ZENT_UNIDADES");
    // Parameters from an earlier call are dropped, so the unrestricted SQL does not carry a
    // leftover CODUNIDADE.
    QryUnidades.clearParams();
    if (!sessao().administrador()) {
        sql += s(" WHERE CODUNIDADE = :CODUNIDADE");
        QryUnidades.setParam(s("CODUNIDADE"), sessao().CodUnidade);
    }
    QryUnidades.setSql(sql + s(" ORDER BY SIGLA"));
}

// Collects the reads the constructor is about to make, in the form in which abreListas,
// reabreLinhas and the tabs will ask for them. When one of those changes its SQL or parameters,
// this list has to follow.
std::vector<Pedido> TForm_CadServidores::pedidosDaAbertura() const
{
    std::vector<Pedido> pedidos =
        DataSet::pedidosDeAbertura({&TDM::instancia().Data, &QrySituacao, &QryEscolaridades, &QryPlanos, &QryUnidades,
                                    &QryOrgaos, &QryLogradouros, &QryCargos, &QryPaises});
    // Most servants live in the institution's state: its cities come along.
    const QString uf = Settings::value(chave::HOME_UF);
    // A city list that is already open is not announced again. The state is a guess from the
    // settings; a servant from another state makes carregaServidor read other cities.
    if (!QryCidadesRes.isOpen())
        acrescenta(pedidos, QryCidadesRes, s("SIGLAESTADO"), uf);
    if (!QryCidadesNasc.isOpen())
        acrescenta(pedidos, QryCidadesNasc, s("SIGLAESTADO"), uf);
    // The two rows for code 0 (the binder learns the fields).
    acrescenta(pedidos, QryUsuario, s("CODUSUARIO"), 0);
    acrescenta(pedidos, QryServidor, s("CODUSUARIO"), 0);
    // What the tabs open when they are built.
    const DataSet &dependentes = TDM::instancia().qryDependentes;
    if (!dependentes.isOpen())
        acrescenta(pedidos, dependentes, s("CODUSUARIO"), 0);
    // The data sets of these two tabs do not exist yet, since the tabs are built later in the
    // constructor. Their SQL is taken from static methods and paired with code 0 by hand.
    pedidos.push_back({AbaFormacoes::sqlFormacoes(), {{s("CODSERVIDOR"), 0}}});
    pedidos.push_back({AbaProcessos::sqlProcessos(), {{s("CODSERVIDOR"), 0}}});
    if (auto t = TDM::instancia().conexao().pedidoDaTabela(s("RECH_PROCESSOSSERVIDORES")))
        pedidos.push_back(*t);
    return pedidos;
}

// Opens the lists that depend on no servant. Cities wait for a state, and assignment, headship and
// licence wait for a servant's code; reabre opens those when the value is known.
void TForm_CadServidores::abreListas()
{
    TDM::instancia().agora();
    QrySituacao.open();
    QryEscolaridades.open();
    QryPlanos.open();
    QryUnidades.open();
    QryOrgaos.open();
    QryLogradouros.open();
    QryCargos.open();
    QryPaises.open();
}

// Both rows are fetched with the same CODUSUARIO, so the two halves of the record cannot drift
// apart. Code 0 stands for no servant and leaves the window without a record.
void TForm_CadServidores::reabreLinhas(const QVariant &codigo)
{
    reabre(QryUsuario, s("CODUSUARIO"), codigo);
    reabre(QryServidor, s("CODUSUARIO"), codigo);
}

// Looks at the person's row alone, as new and edit put both rows into edit together.
// BtnSalvarClick still checks the second row before it writes.
bool TForm_CadServidores::editando() const { return QryUsuario.editando(); }

// True for a stored record, also while it is being edited, but false for one being inserted: until
// the save it has no key that the side windows could use.
bool TForm_CadServidores::servidorCarregado() const
{
    return QryUsuario.isOpen() && !QryUsuario.isEmpty() && QryUsuario.estado() != DataSet::Estado::Inserindo &&
           !QryUsuario.isNull(s("CODUSUARIO"));
}

// Takes the key from the employment row and gives 0 when there is none. BtnSalvarClick stores the
// person's CODUSUARIO in this column, so the two codes agree for records saved here.
int TForm_CadServidores::codigoServidor() const
{
    if (QryServidor.isOpen() && !QryServidor.isEmpty() && !QryServidor.isNull(s("CODSERVIDOR")))
        return QryServidor.value(s("CODSERVIDOR")).toInt();
    return 0;
}

// Sets the actions from two facts, whether an edit is on and whether a stored servant is loaded,
// plus the profile of the session. It does not follow the data sets by itself, so a method that
// changes their state has to call it afterwards.
void TForm_CadServidores::HabilitaBotoes()
{
    const bool ed = editando();
    actImprimir->setEnabled(!ed);
    actExportar->setEnabled(!ed && !sessao().consulta());
    // Reading the history writes nothing: every profile, while browsing a loaded servant.
    actHistorico->setEnabled(!ed && servidorCarregado());
    // A session limited to consultation gets no writing action at all, whatever the state; search
    // stays, as does printing above.
    if (sessao().consulta()) {
        for (QAction *a : {actNovo, actEditar, actExcluir, actSalvar, actCancelar})
            a->setEnabled(false);
        actPesquisar->setEnabled(!ed);
    } else {
        actNovo->setEnabled(!ed);
        actEditar->setEnabled(!ed && servidorCarregado());
        actPesquisar->setEnabled(!ed);
        actSalvar->setEnabled(ed);
        actCancelar->setEnabled(ed);
        // Stays on during an edit of a stored servant: BtnExcluirClick cancels the pending edit
        // before it deletes.
        actExcluir->setEnabled(servidorCarregado());
    }
    if (abaDependentes)
        abaDependentes->aplicaPerfil();
    if (abaFormacoes)
        abaFormacoes->aplicaPerfil();
    if (abaProcessos)
        abaProcessos->aplicaPerfil();
}

// Switches the record between browsing and editing. Call it after the data sets have changed
// state, because the upper panel is decided by servidorCarregado: after append that is false, so
// the panel is off during an insertion.
void TForm_CadServidores::HabilitaAbas(bool habilita)
{
    // Browsing shows the record read-only in normal text, not greyed out.
    for (QWidget *w : {tsPessoais, tsDocumentacao, tsDados1, pnlInferior})
        defineSomenteLeituraPainel(w, !habilita);
    pnlSuperior->setEnabled(servidorCarregado());
}

// Reads the list again just when the state differs from the one already listed, which also keeps a
// list read ahead at opening from being fetched twice. The birth and residence lists are separate
// because the two states may differ.
void TForm_CadServidores::carregaCidadesNasc(const QString &uf)
{
    if (QryCidadesNasc.isOpen() && QryCidadesNasc.param(s("SIGLAESTADO")).toString() == uf)
        return;
    reabre(QryCidadesNasc, s("SIGLAESTADO"), uf);
}

void TForm_CadServidores::carregaCidadesRes(const QString &uf)
{
    if (QryCidadesRes.isOpen() && QryCidadesRes.param(s("SIGLAESTADO")).toString() == uf)
        return;
    reabre(QryCidadesRes, s("SIGLAESTADO"), uf);
}

// The two panels are alternatives for the place of birth, so one is always hidden when the other
// is shown.
void TForm_CadServidores::mostraPainelNascimento(bool estrangeiro)
{
    pnlEstrangeiro->setVisible(estrangeiro);
    pnlBrasileiro->setVisible(!estrangeiro);
}

// Shows the sector of the current assignment. The box is not bound to a field, so it is cleared
// explicitly when there is no row; otherwise the sector of the previous servant would stay on
// screen.
void TForm_CadServidores::recarregaLotacao(const QVariant &codigo)
{
    reabre(QryLotacaoAtual, s("CODSERVIDOR"), codigo);
    edSetorLotacao->setText(QryLotacaoAtual.isEmpty() ? QString() : QryLotacaoAtual.asString(s("NOMESETOR")));
}

void TForm_CadServidores::recarregaChefia(const QVariant &codigo)
{
    reabre(QryChefia, s("CODSERVIDOR"), codigo);
    edCargoFuncao->setText(QryChefia.isEmpty() ? QString() : QryChefia.asString(s("DENOMINACAO")));
}

// Like the two above, but this query is keyed by CODUSUARIO, not CODSERVIDOR. It finds a licence
// that is running now, and a blank box means there is none.
void TForm_CadServidores::recarregaLicenca(const QVariant &codigo)
{
    reabre(QryLicencaAtual, s("CODUSUARIO"), codigo);
    edLicenca->setText(QryLicencaAtual.isEmpty() ? QString() : QryLicencaAtual.asString(s("DESCLICENCA")));
}

// Refreshes what hangs on the servant without being part of the two edited rows. Code 0 empties it
// all, which is how a new or deleted record gets rid of the previous servant's data.
// pedidosDoServidor announces the same reads and must match.
void TForm_CadServidores::recarregaListasServidor(const QVariant &codigo)
{
    recarregaLotacao(codigo);
    recarregaChefia(codigo);
    recarregaLicenca(codigo);
    if (abaDependentes)
        abaDependentes->recarrega(codigo);
    if (abaFormacoes)
        abaFormacoes->recarrega(codigo);
    if (abaProcessos)
        abaProcessos->recarrega(codigo);
}

// ---------------------------------------------------------------------------------------------
void TForm_CadServidores::BtnNovoClick()
{
    const QString uf = Settings::value(chave::HOME_UF);
    // A loaded servant is replaced by the empty result for code 0, so the new row is appended to
    // an empty set and not beside the old one.
    if (QryUsuario.isOpen() && !QryUsuario.isEmpty())
        reabre(QryUsuario, s("CODUSUARIO"), 0);
    QryUsuario.append();
    HabilitaAbas(true);
    // Defaults can be set once append has put the row into insertion. The country is fixed, while
    // the state and city come from the institution's settings; the user may change them all.
    QryUsuario.setValue(s("NACIONALIDADE"), 1);
    QryUsuario.setValue(s("CODPAIS"), servidor::kPaisBrasil);
    QryUsuario.setValue(s("CODCIDADES"), Settings::value(chave::HOME_CITY_CODE).toInt());
    QryUsuario.setValue(s("ESTADO"), uf);
    QryUsuario.setValue(s("ESTADONASC"), uf);
    QryUsuario.setValue(s("CIDADE"), Settings::value(chave::HOME_CITY));
    gbSubstituto->setEnabled(false);
    // The employment row gets the same treatment as the person's: back to the empty set, then
    // append. The save needs both rows in edit.
    if (QryServidor.isOpen() && !QryServidor.isEmpty())
        reabre(QryServidor, s("CODUSUARIO"), 0);
    QryServidor.append();
    QryServidor.setValue(s("SITUACAO"), s("A"));
    mostraPainelNascimento(false);
    // The lists are loaded by hand, since defaults set by code do not fire the combos' activated
    // signal. The list for residence follows the state shown in its combo.
    carregaCidadesNasc(uf);
    carregaCidadesRes(cbEstado->currentText());
    // Code 0 clears the assignment, headship, licence and tabs that still show the servant loaded
    // before.
    recarregaListasServidor(0);
    lbCedido->hide();
    edCedido->setEnabled(false);
    EstadoCivilChange();
    pcDados->setCurrentWidget(tsPessoais);
    HabilitaBotoes();
    edMatricula->setFocus();
}

void TForm_CadServidores::BtnEditarClick()
{
    // Also covers a second click during an insertion, as a row being inserted does not count as
    // loaded.
    if (!servidorCarregado())
        return;
    QryUsuario.edit();
    // A person may have no employment row yet. One is then appended, and the save gives it the
    // person's code, so editing completes the record.
    if (QryServidor.isEmpty())
        QryServidor.append();
    else
        QryServidor.edit();
    HabilitaAbas(true);
    const QString sit = QryServidor.asString(s("SITUACAO"));
    if (sit == QLatin1String("7") || sit == QLatin1String("8")) {
        lbCedido->setEnabled(true);
        edCedido->setEnabled(true);
    }
    pcDados->setCurrentWidget(tsPessoais);
    abaDependentes->habilitaBotoes();
    HabilitaBotoes();
    edNome->setFocus();
}

void TForm_CadServidores::BtnExcluirClick()
{
    if (!servidorCarregado())
        return;
    if (Dialogos::instancia().pergunta(s("Deseja realmente EXCLUIR?"), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    // Kept before the cancels and deletes, because the failure path needs the key to read the
    // record back.
    const QVariant codigo = QryUsuario.value(s("CODUSUARIO"));
    if (QryUsuario.editando())
        QryUsuario.cancel();
    if (QryServidor.editando())
        QryServidor.cancel();
    // Both deletes succeed or neither does. The employment row goes first, as it carries the key
    // of the person's row; the save writes them in the opposite order.
    TransacaoGuard guarda = TDM::instancia().IniciaTransacao();
    try {
        if (!QryServidor.isEmpty())
            QryServidor.deleteRecord();
        QryUsuario.deleteRecord();
        guarda.commit();
    } catch (const std::exception &e) {
        // After the rollback the database still has both rows, but the data sets may already have
        // dropped one. Reading them again makes the window agree with the database before the
        // error is shown.
        guarda.rollback();
        reabreLinhas(codigo);
        HabilitaAbas(false);
        HabilitaBotoes();
        Dialogos::instancia().erro(s("Não foi possível excluir!\rErro:") + textoDoErro(e));
        return;
    }
    reabreLinhas(0);
    recarregaListasServidor(0);
    HabilitaAbas(false);
    HabilitaBotoes();
}

void TForm_CadServidores::BtnCancelarClick()
{
    // Each row is tested by itself, since one of them may already be out of edit.
    if (QryUsuario.editando())
        QryUsuario.cancel();
    if (QryServidor.editando())
        QryServidor.cancel();
    // After cancelling an insertion the set is empty and the code becomes 0; after cancelling an
    // edit it is the servant's own code. The employment row is then read again for that code.
    const QVariant codigo = QryUsuario.isEmpty() ? QVariant(0) : QryUsuario.value(s("CODUSUARIO"));
    reabre(QryServidor, s("CODUSUARIO"), codigo);
    if (QryUsuario.isEmpty())
        recarregaListasServidor(0);
    // SituacaoClick may have shown or hidden the label during the edit, so it is set again from
    // the stored situation.
    lbCedido->setVisible(servidor::situacaoCedido(QryServidor.asString(s("SITUACAO"))));
    HabilitaAbas(false);
    HabilitaBotoes();
}

// Checks the record before the save and stops at the first problem, which has then been told to
// the user. The checks on the text of the boxes come first, then the boxes are written to their
// fields, and the required fields of both data sets are tested last. A true result therefore also
// means that the binders have stored what is on screen.
bool TForm_CadServidores::validaSalvar()
{
    Dialogos &d = Dialogos::instancia();
    // 1
    RegraCategoria();
    // 2
    if (QryServidor.estado() == DataSet::Estado::Editando) {
        // Applies to an existing employment row; a new servant has no assignment yet and gets one
        // after the first save. With the assignment in unit 3 and unit 5 chosen in the combo, the
        // save is refused. It is also refused without a current assignment, without a unit in the
        // assignment or without a choice in the combo.
        const QVariant unidade = cbUnidade->currentIndex() >= 0 ? cbUnidade->currentData() : QVariant();
        const bool temLotacao = QryLotacaoAtual.isOpen() && !QryLotacaoAtual.isEmpty() &&
                                !QryLotacaoAtual.isNull(s("CODUNIDADE"));
        if (!temLotacao || unidade.isNull() || QryLotacaoAtual.value(s("CODUNIDADE")).toInt() != unidade.toInt()) {
            d.aviso(s("O SETOR DE LOTAÇÃO NÃO PERTENCE A ESTA UNIDADE ESCOLAR."), s("Atenção"));
            return false;
        }
    }
    // 3
    const QString email = edEmail->text().trimmed();
    // An empty address is accepted, so the e-mail is optional in this check.
    if (!email.isEmpty() && !EmailValido(email)) {
        d.mensagem(TipoMensagem::Informacao, QString(), s("EMAIL INVÁLIDO"), QMessageBox::Ok);
        edEmail->setFocus();
        return false;
    }
    // 4
    const QList<QPair<QString, QString>> obrigatorios = {
        {s("Nome não informado!!!"), textoDe(edNome)},
        {s("Matricula não informada!!!"), textoDe(edMatricula)},
        {s("Sexo não informado!!!"), textoDe(cbSexo)},
        {s("Nome da Mãe não informado!!!"), textoDe(edMae)},
        {s("Data de nascimento não informada!!!"), textoDe(edDtNasc)},
        {s("Endereco não informado!!!"), textoDe(edEndereco)},
        {s("Bairro não informado!!!"), textoDe(edBairro)},
        {s("Tipo do Logradouro não informado!!!"), textoDe(cbTipoLogradouro)},
        {s("CEP não informado!!!"), textoDe(edCep)},
        {s("Estado Civil não informado!!!"), textoDe(cbEstadoCivil)},
        {s("RG não informado!!!"), textoDe(edIdentidade)},
        {s("Data da Emissão do RG não informado!!!"), textoDe(edDtEmissao)},
        {s("Orgão Emissor não informado!!!"), textoDe(cbOrgaoEmissor)},
        {s("UF do Emissor não informado!!!"), textoDe(cbUfEmissor)},
        {s("Data da Admissão não informada!!!"), textoDe(edDtAdmissao)},
        {s("Categoria do servidor não informada!!!"), textoDe(cbCategoria)},
        {s("Cargo do servidor não informado!!!"), textoDe(cbCargo)},
        {s("Carga Horária do servidor não informada!!!"), textoDe(cbCargaHoraria)},
        {s("Unidade do servidor não informada!!!"), textoDe(cbUnidade)},
        {s("Banco não informado!!!"), textoDe(edBanco)},
        {s("Agencia não informada!!!"), textoDe(edAgencia)},
        {s("Conta não informada!!!"), textoDe(edConta)},
    };
    // Works on the text shown, not on the fields, so a box left blank is caught before anything is
    // written to the row. An empty result lets the save go on.
    const QString falta = servidor::primeiraFalta(obrigatorios);
    if (!falta.isEmpty()) {
        d.aviso(falta, s("Atenção"));
        return false;
    }
    // Every box reaches its field; an impossible date is refused here.
    try {
        // A date that cannot exist is reported as a validation error and ends the check. Errors of
        // other kinds are not handled here and go on to the caller.
        m_bdUsuario->gravaTodos();
        m_bdServidor->gravaTodos();
    } catch (const ErroValidacao &e) {
        d.aviso(e.texto(), s("Atenção"));
        return false;
    }
    // 5
    if (!CamposObrigatoriosPreenchidos(QryUsuario) || !CamposObrigatoriosPreenchidos(QryServidor))
        return false;
    return true;
}

// Saves both rows in one transaction. The sequence is: make sure of a session, validate, let the
// last box finish its exit rules, post the person, post the employment row under the same key,
// commit, and read the record back. If a step inside the transaction fails, both rows return to
// editing with the typed values, so editando() still tells the caller, such as podeFechar, that
// nothing was saved.
void TForm_CadServidores::BtnSalvarClick()
{
    // Both rows have to be in edit. Otherwise there is nothing to write, and just the actions are
    // brought up to date.
    if (!editando() || !QryServidor.editando()) {
        HabilitaBotoes();
        return;
    }
    // A session found gone earlier is replaced first, so what is pending is known.
    Conexao &con = TDM::instancia().conexao();
    try {
        con.garanteSessao();
    } catch (const DbError &e) {
        Dialogos::instancia().erro(s("Não foi possível salvar!\rErro:") + e.texto());
        return;
    }
    // Both are noted before the checks, which may talk to the server. The generation number tells
    // whether the session was replaced meanwhile, even if the new one works.
    const bool pendente = con.emTransacao();
    const int geracao = con.geracao();
    if (!validaSalvar())
        return;
    // 6: the text being typed reaches its field and that field's exit rules run.
    focusNextChild();
    // Writes waiting for this save went with a session lost during the checks, and the
    // check that met it told the user: one message per click. The edit goes on; the
    // next "Salvar" runs on a new session.
    if (pendente && (con.sessaoPerdida() || con.geracao() != geracao))
        return;
    // Has to be read before post, which ends the insertion state. It later decides the category
    // and how much is read back.
    const bool inserindo = QryUsuario.estado() == DataSet::Estado::Inserindo;
    QVariant codigo = inserindo ? QVariant() : QryUsuario.value(s("CODUSUARIO"));
    // Record which posts succeeded, so that the error path undoes those and leaves alone a row
    // that is still in edit.
    bool usuarioGravado = false, servidorGravado = false;
    // Optional, so that starting the transaction can itself fail inside the try. The catch then
    // finds it empty and has nothing to roll back.
    std::optional<TransacaoGuard> guarda;
    try {
        guarda.emplace(TDM::instancia().IniciaTransacao()); // 7
        // 8
        QVariant sigla;
        // The combo holds the issuer's code, but the person's row also stores its abbreviation.
        // Without a choice, or with a code not in the list, sigla stays an empty variant and the
        // old abbreviation is cleared.
        if (cbOrgaoEmissor->currentIndex() >= 0 &&
            QryOrgaos.locate(s("CODORGAOEMISSOR"), cbOrgaoEmissor->currentData()))
            sigla = QryOrgaos.value(s("SIGLA"));
        QryUsuario.setValue(s("ORGAOEMISSOR"), sigla);
        // 9: the key of this very insert comes back with it (INSERT ... RETURNING).
        if (inserindo)
            QryUsuario.setValue(s("CATEGORIA"), s("S"));
        // The person goes first because the key of a new record comes from this insert, and the
        // employment row needs it.
        QryUsuario.post();
        usuarioGravado = true;
        codigo = QryUsuario.value(s("CODUSUARIO"));
        // This ties the two rows together: CODSERVIDOR takes the value of CODUSUARIO. It is set
        // for an edit too, which covers an employment row appended by BtnEditarClick.
        QryServidor.setValue(s("CODSERVIDOR"), codigo);
        // 10
        if (QryServidor.isNull(s("SITUACAO")))
            QryServidor.setValue(s("SITUACAO"), s("A"));
        QryServidor.post();
        servidorGravado = true;
        guarda->commit();
    } catch (const std::exception &e) {
        // A rollback may fail as well, say on a lost connection. That second error is dropped so
        // that the rows are still restored and the user sees the first cause.
        try {
            if (guarda)
                guarda->rollback();
        } catch (...) {
        }
        // Nothing was saved: both rows go back to the edit with what the user typed, so
        // the user can correct and save again, or cancel.
        if (usuarioGravado)
            QryUsuario.desfazPost();
        if (servidorGravado)
            QryServidor.desfazPost();
        HabilitaBotoes();
        Dialogos::instancia().erro(s("Não foi possível salvar!\rErro:") + textoDoErro(e));
        return;
    }
    // 11: both rows (and, for a new servant, his lists) read back in one flight.
    std::vector<Pedido> linhas;
    // An edit does not alter the assignment, licence or tabs through this save, so its two rows
    // are enough. A new servant has just received a code, and the lists still stand on code 0.
    if (inserindo) {
        linhas = pedidosDoServidor(codigo);
    } else {
        acrescenta(linhas, QryUsuario, s("CODUSUARIO"), codigo);
        acrescenta(linhas, QryServidor, s("CODUSUARIO"), codigo);
    }
    // Must stay alive until the reabre calls below have used what was read.
    Antecipacao antes(TDM::instancia().conexao(), linhas);
    reabreLinhas(codigo);
    // Moves the lists from code 0 to the new key, so that dependants, education and processes can
    // be added for this servant.
    if (inserindo)
        recarregaListasServidor(codigo);
    abaDependentes->somenteLeitura();
    HabilitaAbas(false);
    HabilitaBotoes();
}

// Announces the reads that reabreLinhas and recarregaListasServidor make for one servant. A data
// set added to either of those belongs here too, with the same parameter name: some are keyed by
// CODUSUARIO, others by CODSERVIDOR.
std::vector<Pedido> TForm_CadServidores::pedidosDoServidor(const QVariant &codigo) const
{
    std::vector<Pedido> p;
    acrescenta(p, QryServidor, s("CODUSUARIO"), codigo);
    acrescenta(p, QryUsuario, s("CODUSUARIO"), codigo);
    acrescenta(p, QryLotacaoAtual, s("CODSERVIDOR"), codigo);
    acrescenta(p, QryChefia, s("CODSERVIDOR"), codigo);
    acrescenta(p, QryLicencaAtual, s("CODUSUARIO"), codigo);
    if (abaDependentes)
        acrescenta(p, abaDependentes->qryDependentes, s("CODUSUARIO"), codigo);
    if (abaFormacoes)
        acrescenta(p, abaFormacoes->QryFormacoes, s("CODSERVIDOR"), codigo);
    if (abaProcessos)
        acrescenta(p, abaProcessos->QryProcessos, s("CODSERVIDOR"), codigo);
    return p;
}

// Loads a servant for browsing and returns false, after a message, when there is no employment row
// for the code. The values are set by code, so the rules that normally follow the user's choice
// are called here one by one.
bool TForm_CadServidores::carregaServidor(int codigo)
{
    // Everything the servant's page shows is read in one flight; the cities of another
    // state than the one already listed take a second.
    Antecipacao antes(TDM::instancia().conexao(), pedidosDoServidor(codigo));
    reabre(QryServidor, s("CODUSUARIO"), codigo);
    if (QryServidor.isEmpty()) {
        Dialogos::instancia().aviso(s("Esta matrícula não está incluída na tabela de servidores. Contate a GTI."),
                                    s("Atenção"));
        return false;
    }
    reabre(QryUsuario, s("CODUSUARIO"), codigo);
    {
        std::vector<Pedido> cidades;
        const QString uf = QryUsuario.asString(s("ESTADO"));
        // Each list is added just when its state is not the one already loaded. The test is the
        // same as in carregaCidadesRes and carregaCidadesNasc, which do the real opening below.
        if (!QryCidadesRes.isOpen() || QryCidadesRes.param(s("SIGLAESTADO")).toString() != uf)
            acrescenta(cidades, QryCidadesRes, s("SIGLAESTADO"), uf);
        const QString ufNasc = QryUsuario.asString(s("ESTADONASC"));
        // The birth city list is not used for a foreigner, so it is not read for one.
        if (QryUsuario.value(s("NACIONALIDADE")).toInt() != servidor::kNacionalidadeEstrangeiro &&
            (!QryCidadesNasc.isOpen() || QryCidadesNasc.param(s("SIGLAESTADO")).toString() != ufNasc))
            acrescenta(cidades, QryCidadesNasc, s("SIGLAESTADO"), ufNasc);
        // Reading ahead pays when several requests travel together; a single one is left to the
        // normal opening.
        if (cidades.size() > 1)
            TDM::instancia().conexao().antecipa(cidades);
    }
    carregaCidadesRes(QryUsuario.asString(s("ESTADO")));
    // Taken from the stored field, with the same rule as EstadoCivilChange applies to the combo:
    // the spouse group disappears for a single person.
    gbConjuge->setVisible(QryUsuario.value(s("ESTADOCIVIL")).toInt() != servidor::kEstadoCivilSolteiro);
    if (QryUsuario.value(s("NACIONALIDADE")).toInt() == servidor::kNacionalidadeEstrangeiro) {
        mostraPainelNascimento(true);
    } else {
        mostraPainelNascimento(false);
        carregaCidadesNasc(QryUsuario.asString(s("ESTADONASC")));
    }
    recarregaListasServidor(codigo);
    // Outside an edit this just settles the panels and makes sure the country list is open; it
    // writes to the fields only while they are being edited.
    NacionalidadeChange();
    RegraCategoria();
    const QString sit = QryServidor.asString(s("SITUACAO"));
    lbCedido->setVisible(servidor::situacaoCedido(sit));
    if (lbCedido->isVisible() && cbSituacao->currentIndex() >= 0)
        lbCedido->setText(cbSituacao->currentText());
    pnlSuperior->setEnabled(servidorCarregado());
    HabilitaBotoes();
    return true;
}

void TForm_CadServidores::BtnPesquisarClick()
{
    // Printing is off during the search. HabilitaBotoes turns it back on at both exits.
    actImprimir->setEnabled(false);
    DataSet modelo(TDM::instancia().conexao());
    // WHERE 0=1 matches no row: the set merely describes the columns to the search window. The
    // name can be searched, while the code stays hidden and comes back through codigo.
    modelo.setSql(s("SELECT NOME, CODUSUARIO FROM ZENT_VW_SERVIDORES WHERE 0=1"));
    modelo.defineField(s("NOME"), s("Nome"), Flag::Pesquisavel);
    modelo.defineField(s("CODUSUARIO"), s("Código"), Flag::Nenhum).visible = false;
    int codigo = 0;
    QString texto;
    if (!PesquisaTabela(codigo, texto, modelo, s("NOME"), s("NOME"), s("CODUSUARIO"), s("CONSULTA SERVIDORES"),
                        s("ZENT_VW_SERVIDORES"), this)) {
        HabilitaBotoes();
        return;
    }
    carregaServidor(codigo);
    // Needed although carregaServidor ends with the same call, because it leaves earlier when the
    // servant is not found and printing would then stay off.
    HabilitaBotoes();
}

void TForm_CadServidores::BtnImprimirClick()
{
    // This is a data set shared through TDM, so it is closed and its parameters are cleared before
    // it gets a new query.
    DataSet &q = TDM::instancia().QryServidores;
    q.close();
    q.clearParams();
    q.setSql(s("SELECT * FROM ZENT_VW_SERVIDORES WHERE NUMMATRIC = CAST(:NUMMATRIC AS integer)"));
    bool ok = false;
    const int matricula = edMatricula->text().trimmed().toInt(&ok);
    // A registration number that is blank or not a number becomes a typed null. In SQL a
    // comparison with null matches no row, so the user gets the "not found" message and not a
    // conversion error.
    q.setParam(s("NUMMATRIC"), ok ? QVariant(matricula) : QVariant(QMetaType::fromType<int>()));
    q.open();
    if (q.isEmpty()) {
        q.close();
        Dialogos::instancia().aviso(s("SERVIDOR NÃO ENCONTRADO"));
        return;
    }
    // The shared data set is closed on the error path too, and the error then goes on to the
    // caller.
    try {
        imprimeFichaCadastral(this);
    } catch (...) {
        q.close();
        throw;
    }
    q.close();
}

// ---------------------------------------------------------------------------------------------
void TForm_CadServidores::NacionalidadeChange()
{
    // Swaps the birth panels and, during an edit, overwrites the fields of the panel that is now
    // hidden. A foreigner gets the city code for abroad and "--" as state; otherwise the country
    // becomes Brazil and the free-text city is cleared. Without this the row could keep a
    // Brazilian city next to a foreign nationality.
    const QVariant nac = cbNacionalidade->currentIndex() >= 0 ? cbNacionalidade->currentData() : QVariant();
    // The method also runs while browsing, from carregaServidor, where the stored values must not
    // be changed.
    const bool ed = QryUsuario.editando();
    if (nac.toInt() == servidor::kNacionalidadeEstrangeiro) {
        mostraPainelNascimento(true);
        if (!QryPaises.isOpen())
            QryPaises.open();
        if (ed) {
            QryUsuario.setValue(s("CODCIDADES"), servidor::kCidadeExterior);
            QryUsuario.setValue(s("ESTADONASC"), s("--"));
        }
    } else {
        mostraPainelNascimento(false);
        if (ed) {
            QryUsuario.setValue(s("CODPAIS"), servidor::kPaisBrasil);
            QryUsuario.setValue(s("CIDADENASC"), QVariant());
        }
    }
}

void TForm_CadServidores::EstadoCivilChange()
{
    const QVariant ec = cbEstadoCivil->currentIndex() >= 0 ? cbEstadoCivil->currentData() : QVariant();
    gbConjuge->setVisible(ec.toInt() != servidor::kEstadoCivilSolteiro);
}

// Applies a newly chosen situation. One that counts as ceded shows its description and opens the
// box for it; another hides both and, in an edit, clears CEDIDO. The reason for leaving is filled
// from the same description when the situation is an exit, and emptied when it is not.
void TForm_CadServidores::SituacaoClick()
{
    const QString codigo = cbSituacao->currentIndex() >= 0 ? cbSituacao->currentData().toString() : QString();
    const QString descricao = cbSituacao->currentIndex() >= 0 ? cbSituacao->currentText() : QString();
    const bool ed = QryServidor.editando();
    if (servidor::situacaoCedido(codigo)) {
        lbCedido->setText(descricao);
        lbCedido->show();
        edCedido->setEnabled(true);
    } else {
        lbCedido->hide();
        edCedido->setEnabled(false);
        if (ed)
            QryServidor.setValue(s("CEDIDO"), QVariant());
    }
    if (ed) {
        // The description is cut to the column's length so that it fits: with a size of 20, a
        // description of 26 characters keeps its first 20. A size of 0 means no known limit, and
        // the text goes in whole.
        const int tamanho = QryServidor.field(s("MOTIVOSAIDA")).size;
        const QString motivo = servidor::situacaoSaida(codigo) ? descricao : QString();
        QryServidor.setValue(s("MOTIVOSAIDA"), tamanho > 0 ? motivo.left(tamanho) : motivo);
    }
}

void TForm_CadServidores::RegraCategoria()
{
    // The contract dates belong to category "S" alone. For another category, or with no employment
    // row, the group is disabled, and during an edit both dates are cleared. validaSalvar runs
    // this first, so dates left from an earlier category are not saved.
    if (!QryServidor.isOpen())
        return;
    const QString categoria = QryServidor.isEmpty() ? QString() : QryServidor.asString(s("CATEGSERVIDOR"));
    if (categoria != QLatin1String("S")) {
        gbSubstituto->setEnabled(false);
        if (QryServidor.editando()) {
            for (const QString &f : {s("DTLIMITEVIGENCIA"), s("DTPRORROGACONTRATO")}) {
                // A field that is already null is left alone, so the rule does not write to the
                // row without need.
                if (!QryServidor.isNull(f))
                    QryServidor.setValue(f, QVariant());
            }
        }
    } else {
        gbSubstituto->setEnabled(true);
    }
}

// Proposes the end of the contract for category "S" once the admission date is in. It fills an
// empty limit and leaves an existing one alone, so changing the admission date later does not move
// the limit.
void TForm_CadServidores::DtAdmissaoExit()
{
    if (!QryServidor.editando())
        return;
    if (QryServidor.asString(s("CATEGSERVIDOR")) == QLatin1String("S") && QryServidor.isNull(s("DTLIMITEVIGENCIA")) &&
        !QryServidor.isNull(s("DTADMISSAO"))) {
        const QDate adm = QryServidor.value(s("DTADMISSAO")).toDate();
        QryServidor.setValue(s("DTLIMITEVIGENCIA"), servidor::limiteVigencia(adm));
    }
}

void TForm_CadServidores::MatriculaExit()
{
    // Just a new record is checked; in an edit the servant's own number would be found as a
    // duplicate.
    if (QryServidor.estado() != DataSet::Estado::Inserindo)
        return;
    const QString texto = edMatricula->text().trimmed();
    bool ok = false;
    // The comparison is by number, so "0012" is looked up as 12. A blank or non-numeric text is
    // not checked here; validaSalvar refuses the blank one.
    const int numero = texto.toInt(&ok);
    if (texto.isEmpty() || !ok)
        return;
    const QVariant existe = TDM::instancia().conexao().valor(
        s("SELECT 1 FROM ZENT_VW_SERVIDORES WHERE NUMMATRIC = :NUMMATRIC LIMIT 1"), {{s("NUMMATRIC"), numero}});
    if (existe.isNull())
        return;
    Dialogos::instancia().aviso(s("NUMERO DE MATRÍCULA JÁ CADASTRADO !!!"));
    // A number already in use gives up the whole insertion, not just this box, so whatever was
    // typed for the new servant is discarded.
    if (QryUsuario.editando())
        QryUsuario.cancel();
    if (QryServidor.editando())
        QryServidor.cancel();
    HabilitaAbas(false);
    HabilitaBotoes();
}

// Proposes a login from the part of the address before the first "@": "abc@dominio" gives "abc". A
// login that already exists is kept, and a text without "@" is ignored.
void TForm_CadServidores::EmailExit()
{
    const QString email = edEmail->text();
    if (email.contains(QLatin1Char('@')) && QryUsuario.editando() && QryUsuario.isNull(s("LOGIN")))
        QryUsuario.setValue(s("LOGIN"), email.section(QLatin1Char('@'), 0, 0));
}

// Builds the login from the name on screen and joins it to the domain of the chosen unit. Unlike
// EmailExit, it replaces an address and a login that are already there, since the user asked for
// them with the button.
void TForm_CadServidores::BtnGerarClick()
{
    if (!QryUsuario.editando())
        return;
    const QString login = servidor::loginDoNome(edNome->text());
    QString dominio;
    if (cbUnidade->currentIndex() >= 0 && QryUnidades.locate(s("CODUNIDADE"), cbUnidade->currentData()))
        dominio = QryUnidades.asString(s("EMAIL_DOMINIO"));
    QryUsuario.setValue(s("EMAIL"), login + QLatin1Char('@') + dominio);
    QryUsuario.setValue(s("LOGIN"), login);
}

void TForm_CadServidores::BtnLicencasClick()
{
    if (!servidorCarregado())
        return;
    {
        TFormCadLicencasServidores janela(this, QryUsuario.value(s("CODUSUARIO")).toInt());
        janela.roda();
    }
    // The inner block has destroyed the licence window by now. A licence may have been started or
    // ended there, so the box is read again.
    recarregaLicenca(QryUsuario.value(s("CODUSUARIO")));
}

void TForm_CadServidores::BtnLotacaoClick()
{
    if (!servidorCarregado())
        return;
    // The code is taken before the other window opens, so the reload below is for the servant it
    // was opened for.
    const QVariant codigo = QryUsuario.value(s("CODUSUARIO"));
    {
        TForm_CadLotacoes janela(this);
        // A servant without a current assignment (a new one, say) gets one here.
        if (!QryLotacaoAtual.isEmpty())
            janela.carregaLotacao(QryLotacaoAtual.value(s("CODLOTACAO")).toInt());
        else if (!sessao().consulta())
            janela.insereParaServidor(codigo.toInt(), QryUsuario.asString(s("NOME")));
        // With an assignment the window shows it; without one a new assignment is begun, except
        // for a session limited to consultation, which gets the window as it opens.
        Janelas::instancia().executa(&janela);
    }
    recarregaLotacao(codigo);
}

void TForm_CadServidores::BtnChefiasClick()
{
    if (!servidorCarregado())
        return;
    const QVariant codigo = QryUsuario.value(s("CODUSUARIO"));
    {
        TForm_ChefiasSetor janela(this);
        // Without a headship the window simply opens with no record chosen.
        if (!QryChefia.isEmpty())
            janela.carregaChefia(QryChefia.value(s("CODRESPONSAVEL")).toInt());
        Janelas::instancia().executa(&janela);
    }
    recarregaChefia(codigo);
}

void TForm_CadServidores::BtnPlanosClick()
{
    TFormCadPlanosSaude::executar(this);
    // Closed and opened again so that plans added or renamed in the other window appear in the
    // combo.
    QryPlanos.close();
    QryPlanos.open();
}

// ---------------------------------------------------------------------------------------------
bool TForm_CadServidores::podeFechar()
{
    if (editando()) {
        const auto r = Confirmacao(s("Deseja salvar as alterações antes de fechar?"));
        // NoButton, a question that ended without an answer, counts as Cancel: the window stays
        // and the edit goes on.
        if (r == QMessageBox::Cancel || r == QMessageBox::NoButton)
            return false;
        if (r == QMessageBox::Yes) {
            // The save returns no result and reports its own errors. Still being in edit
            // afterwards means it failed, and the window must then stay open or the typed data
            // would be lost.
            BtnSalvarClick();
            if (editando())
                return false;
        } else {
            BtnCancelarClick();
        }
    }
    return true;
}

// Gives the shared rows back and closes the window's own data sets. closeEvent calls it, or the
// destructor if no close took place.
void TForm_CadServidores::liberaJanela()
{
    // Set first, so that the destructor does not start again after an error halfway through.
    m_liberado = true;
    QryUsuario.close();
    QryServidor.close();
    // Someone had the person's data set open before this window was built, so it is left open, on
    // code 0, and not closed under them.
    if (m_usuarioAberto)
        reabreLinhas(0);
    for (DataSet *ds : {&QrySituacao, &QryEscolaridades, &QryPlanos, &QryUnidades, &QryOrgaos, &QryLogradouros,
                        &QryCargos, &QryCidadesNasc, &QryCidadesRes, &QryPaises, &QryLotacaoAtual, &QryChefia,
                        &QryLicencaAtual})
        ds->close();
}

// Escape reaches a dialog as reject, which would hide it without a close event. Going through
// close() makes sure pending changes are asked about.
void TForm_CadServidores::reject() { close(); }

// Asks podeFechar, releases the data sets and then lets the window go. A refused close changes
// nothing but what the user answered to the question.
void TForm_CadServidores::closeEvent(QCloseEvent *e)
{
    // A further close event, once release has begun, is accepted at once, without asking again or
    // releasing twice.
    if (m_fechando) {
        e->accept();
        return;
    }
    // Starts as false, so an error inside podeFechar leaves the window open with its data.
    bool pode = false;
    protege([&] { pode = podeFechar(); });
    if (!pode) {
        e->ignore();
        return;
    }
    m_fechando = true;
    protege([this] { liberaJanela(); });
    e->accept();
    // In an MDI area the frame is the sub-window, and deleting it takes this window along as its
    // child. deleteLater waits until the event has been dealt with.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->deleteLater();
    else if (testAttribute(Qt::WA_DeleteOnClose) == false && parentWidget() == nullptr)
        return;
}

void TForm_CadServidores::keyPressEvent(QKeyEvent *e)
{
    // Here Enter moves on from drop-downs too (the other registers leave it to them);
    // grids and memos keep it. An open drop-down list takes its own Enter first.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && qobject_cast<QComboBox *>(focusWidget())) {
        // Accepted and returned here, so the key does not also reach the handling in TMaster.
        focusNextChild();
        e->accept();
        return;
    }
    TMaster::keyPressEvent(e);
}

// During an edit, leaving one of the watched boxes can carry the user to the identity box on the
// documents tab, so typing runs on across tabs. The event itself is always passed on to TMaster.
bool TForm_CadServidores::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusOut && QryUsuario.editando()) {
        // Qt has already set the new focus widget when FocusOut arrives, so this is where the
        // focus is going. It is null when the focus leaves the application.
        QWidget *destino = QApplication::focusWidget();
        // True when the focus goes to a widget of this window outside both the personal and the
        // functional tab. Moving within those two, or to another window, does not count.
        const bool fora = destino && destino != o && !tsPessoais->isAncestorOf(destino) &&
                          !tsFuncionais->isAncestorOf(destino) && isAncestorOf(destino);
        bool vai = false;
        if (o == edMae)
            vai = fora;
        else if (o == cbEstadoCivil)
            vai = fora && cbEstadoCivil->currentData().toInt() != servidor::kEstadoCivilCasado;
        else if (o == cbEstadoCasamento)
            vai = destino != o;
        if (vai) {
            pcDados->setCurrentWidget(tsDocumentacao);
            edIdentidade->setFocus();
        }
    }
    return TMaster::eventFilter(o, e);
}

QHash<QString, QString> TForm_CadServidores::titulosDosCampos() const
{
    // A field's title is the caption the window shows for its control.
    QHash<const QObject *, QString> rotulos;
    // A label names its control through the buddy link; labels without one are plain text and are
    // skipped. Shortcut marks, asterisks and a final colon are removed, so "*&Nome:" becomes
    // "Nome".
    for (const QLabel *l : findChildren<QLabel *>()) {
        if (!l->buddy())
            continue;
        QString t = l->text();
        t.remove(QLatin1Char('&'));
        t.remove(QLatin1Char('*'));
        t = t.trimmed();
        if (t.endsWith(QLatin1Char(':')))
            t.chop(1);
        rotulos.insert(l->buddy(), t.trimmed());
    }
    QHash<QString, QString> titulos;
    // The table name goes into the key, as in "ZENT_USUARIOS.NOME", because both tables may have a
    // column of the same name.
    const std::pair<const Binder *, const char *> binders[] = {{m_bdUsuario, "ZENT_USUARIOS"},
                                                               {m_bdServidor, "ZENT_SERVIDORES"}};
    for (const auto &[binder, tabela] : binders) {
        // Controls without a caption are left out, so whoever uses the map must be ready for a
        // field with no title.
        for (const auto &[widget, campo] : binder->ligacoes()) {
            const QString t = rotulos.value(widget);
            if (!t.isEmpty())
                titulos.insert(QString::fromLatin1(tabela) + QLatin1Char('.') + campo.toUpper(), t);
        }
    }
    return titulos;
}

void TForm_CadServidores::BtnHistoricoClick()
{
    // Repeats the condition under which HabilitaBotoes enables the action. The titles are gathered
    // at the moment of the click, from the labels as they then stand.
    if (editando() || !servidorCarregado())
        return;
    TFormHistoricoServidor::executar(this, codigoServidor(), edNome->text(), titulosDosCampos());
}

} // namespace rh
