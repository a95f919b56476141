// Controls of the servant register and their bindings to the two rows.
#include "servants/regrasservidor.h"
#include "servants/cadservidores.h"

#include "servants/layoututil.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace rh {

using layout::rot;

namespace {
// Labels carry accents, so literals are read as UTF-8. "Matrícula" is 10 bytes but 9 characters;
// read as Latin-1, its "í" would turn into two wrong characters. The object names below are plain
// ASCII, so fromLatin1 is enough for them.
QString s(const char *t) { return QString::fromUtf8(t); }

// Returns a field without a parent. The layout it is added to hands it over to the page, so a
// field created here must be placed in a layout or it would have no owner.
QLineEdit *novoTexto(const char *nome)
{
    auto *e = new QLineEdit();
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

QComboBox *novoCombo(const char *nome)
{
    auto *c = new QComboBox();
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

QPushButton *novoBotao(const QString &texto, const char *nome)
{
    auto *b = new QPushButton(texto);
    b->setObjectName(QString::fromLatin1(nome));
    // In a dialog, an auto-default button can be pressed by Enter while the user is in a field.
    // Turning that off keeps Enter from starting one of these buttons' commands by accident.
    b->setAutoDefault(false);
    return b;
}
} // namespace

// Builds the whole control tree from the outside in: main tabs, toolbar, data tabs, then the pages
// made by the four cria... methods. The header gives the control pointers no initial value, so
// nothing may touch a control before this has run, and liga must come after it because it passes
// these pointers to the binders.
void TForm_CadServidores::criaControles()
{
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    pcPrincipal = new QTabWidget(this);
    pcPrincipal->setObjectName(s("pcPrincipal"));
    // Horizontal centring keeps the tab widget at its preferred width when the window is wider,
    // while its height still follows the window.
    raiz->addWidget(pcPrincipal, 0, Qt::AlignHCenter);
    auto *cadastro = new QWidget();
    pcPrincipal->addTab(cadastro, s("Cadastro"));
    auto *v = new QVBoxLayout(cadastro);
    v->setContentsMargins(2, 2, 2, 2);

    // The toolbar has to exist before the first acao call below, because the lambda adds each
    // action to it through the member pointer.
    tbBotoes = new QToolBar(cadastro);
    tbBotoes->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbBotoes->setIconSize(QSize(20, 20));
    QStyle *st = style();
    auto acao = [this, st](const QString &texto, const QString &dica, QStyle::StandardPixmap icone) {
        auto *a = new QAction(st->standardIcon(icone), texto, this);
        // A tool button shows its action's icon text: given with its "&", the button
        // underlines the letter and Alt+letter presses it.
        a->setIconText(texto);
        a->setToolTip(dica);
        a->setStatusTip(dica);
        tbBotoes->addAction(a);
        return a;
    };
    // The letters after "&" are N, E, X, S, C, P, I, F and H, each used once. A new button needs a
    // free letter, since Qt does not trigger either of two actions that share one. Exportar has
    // none and is reached by mouse or focus.
    actNovo = acao(s("&Novo"), s("Inserir novo registro"), QStyle::SP_FileIcon);
    actEditar = acao(s("&Editar"), s("Alterar o registro em edição"), QStyle::SP_FileDialogDetailedView);
    actExcluir = acao(s("E&xcluir"), s("Excluir o registro em edição"), QStyle::SP_TrashIcon);
    actSalvar = acao(s("&Salvar"), s("Gravar o registro em edição"), QStyle::SP_DialogSaveButton);
    actCancelar = acao(s("&Cancelar"), s("Cancelar a edição"), QStyle::SP_DialogCancelButton);
    actPesquisar = acao(s("&Pesquisar"), s("Consultar"), QStyle::SP_FileDialogContentsView);
    actImprimir = acao(s("&Imprimir"), s("IMPRIMIR FICHA"), QStyle::SP_FileDialogInfoView);
    actFechar = acao(s("&Fechar"), s("Fechar o Formulário"), QStyle::SP_DialogCloseButton);
    actExportar = acao(s("Exportar"), s("EXPORTA PARA O Q-ACADÊMICO"), QStyle::SP_ArrowUp);
    actHistorico = acao(s("&Histórico"), s("Alterações dos dados do servidor: quando, quem, antes e depois"),
                        QStyle::SP_FileDialogListView);
    // This action gets no toolbar button. Qt honours a shortcut only when its action belongs to a
    // widget, so without the addAction call on the window F4 would do nothing.
    actConsulta = new QAction(s("Consulta"), this);
    actConsulta->setShortcut(QKeySequence(Qt::Key_F4));
    actConsulta->setShortcutContext(Qt::WindowShortcut);
    addAction(actConsulta);
    v->addWidget(tbBotoes);

    pcDados = new QTabWidget(cadastro);
    pcDados->setObjectName(s("pcDados"));
    // Without scroll buttons the tab bar widens to fit its tabs instead of hiding some behind
    // arrows, so the tab titles influence the minimum width of the window.
    pcDados->setUsesScrollButtons(false);
    v->addWidget(pcDados, 1);
    tsPessoais = criaPessoais();
    tsDocumentacao = criaDocumentacao();
    pcDados->addTab(tsPessoais, s("Dados Pessoais"));
    pcDados->addTab(tsDocumentacao, s("Documentação"));
    // The functional data is split over two inner pages, so this tab holds a second tab widget
    // instead of fields. Code that wants to bring one of those fields into view has to select the
    // page in both pcDados and pcFuncionais.
    tsFuncionais = new QWidget();
    auto *vf = new QVBoxLayout(tsFuncionais);
    vf->setContentsMargins(2, 2, 2, 2);
    pcFuncionais = new QTabWidget(tsFuncionais);
    pcFuncionais->setObjectName(s("pcFuncionais"));
    tsDados1 = criaDados1();
    tsDados2 = criaDados2();
    pcFuncionais->addTab(tsDados1, s("Dados (&1)"));
    pcFuncionais->addTab(tsDados2, s("Dados (&2)"));
    vf->addWidget(pcFuncionais);
    pcDados->addTab(tsFuncionais, s("Dados Funcionais"));
    // These three pages are added without a layout or controls, which fixes their place in the tab
    // order before they have content.
    tsDependentes = new QWidget();
    tsFormacoes = new QWidget();
    tsProcessos = new QWidget();
    pcDados->addTab(tsDependentes, s("Dependentes"));
    pcDados->addTab(tsFormacoes, s("Formações"));
    pcDados->addTab(tsProcessos, s("Processos"));
}

// Builds the personal data page and returns it without a parent; addTab in criaControles takes
// ownership. rot counts in pairs of grid rows, label above field: its row 3 is grid rows 6 and 7.
// Group boxes are added with real grid rows, so the two numberings mix here and a new line must be
// checked against both.
QWidget *TForm_CadServidores::criaPessoais()
{
    auto *w = new QWidget();
    auto *g = layout::grade(w);
    edMatricula = rot(g, 0, 0, s("* Matrícula"), novoTexto("edMatricula"));
    edNome = rot(g, 0, 1, s("* Nome"), novoTexto("edNome"), 3);
    cbSexo = rot(g, 0, 4, s("* Sexo"), novoCombo("cbSexo"));

    // grupo returns the box and hands its inner grid back through the pointer, so it must be
    // called before anything is placed in that grid. The other groups follow the same pattern.
    QGridLayout *gn = nullptr;
    auto *gbNasc = layout::grupo(s("Dados do Nascimento"), &gn);
    edDtNasc = rot(gn, 0, 0, s("*Data"), novoTexto("edDtNasc"));
    cbNacionalidade = rot(gn, 0, 1, s("*Nacionalidade"), novoCombo("cbNacionalidade"));
    // The birthplace has two forms, a state and city from lists or a free-text city with a
    // country. Each gets its own panel so that a change of nationality can swap them by showing
    // one and hiding the other.
    pnlBrasileiro = new QWidget();
    auto *gb = layout::grade(pnlBrasileiro);
    gb->setContentsMargins(0, 0, 0, 0);
    cbEstadoNasc = rot(gb, 0, 0, s("*Estado"), novoCombo("cbEstadoNasc"));
    cbCidadeNasc = rot(gb, 0, 1, s("*Cidade"), novoCombo("cbCidadeNasc"));
    gb->setColumnStretch(1, 1);
    pnlEstrangeiro = new QWidget();
    auto *ge = layout::grade(pnlEstrangeiro);
    ge->setContentsMargins(0, 0, 0, 0);
    edCidadeNascEstr = rot(ge, 0, 0, s("*Cidade"), novoTexto("edCidadeNascEstr"));
    cbPais = rot(ge, 0, 1, s("*País"), novoCombo("cbPais"));
    // One panel shows at a time: both share the cell, so the visible one takes the width.
    gn->addWidget(pnlBrasileiro, 0, 2, 2, 1);
    // Row span 2 covers the label row and the field row, so the labels inside the panel line up
    // with those of date and nationality beside it.
    gn->addWidget(pnlEstrangeiro, 0, 2, 2, 1);
    gn->setColumnStretch(2, 1);
    // The Brazilian panel is the starting view. Both panels occupy the same cell, so code that
    // shows one must hide the other or they would be drawn on top of each other.
    pnlEstrangeiro->hide();
    // The box takes grid row 2 and columns 0 to 3, leaving column 4 free for the blood type, whose
    // rot row 1 starts on that same grid row.
    g->addWidget(gbNasc, 2, 0, 1, 4);
    edTipoSanguineo = rot(g, 1, 4, s("Tipo Sanguíneo"), novoTexto("edTipoSanguineo"));

    edMae = rot(g, 3, 0, s("* Nome da Mãe"), novoTexto("edMae"), 2);
    edPai = rot(g, 3, 2, s("Nome do Pai"), novoTexto("edPai"), 3);

    QGridLayout *gend = nullptr;
    auto *gbEnd = layout::grupo(s("ENDEREÇO"), &gend);
    cbTipoLogradouro = rot(gend, 0, 0, s("*Tipo do Logradouro"), novoCombo("cbTipoLogradouro"));
    edEndereco = rot(gend, 0, 1, s("*Endereço"), novoTexto("edEndereco"), 3);
    edComplemento = rot(gend, 1, 0, s("Complemento"), novoTexto("edComplemento"), 2);
    edBairro = rot(gend, 1, 2, s("*Bairro"), novoTexto("edBairro"), 2);
    cbEstado = rot(gend, 2, 0, s("*Estado"), novoCombo("cbEstado"));
    cbCidade = rot(gend, 2, 1, s("*Cidade"), novoCombo("cbCidade"), 2);
    edCep = rot(gend, 2, 3, s("*CEP"), novoTexto("edCep"));
    edFoneRes = rot(gend, 3, 0, s("Fone Residencial"), novoTexto("edFoneRes"), 2);
    edCelular = rot(gend, 3, 2, s("Celular:"), novoTexto("edCelular"), 2);
    gend->setColumnStretch(1, 1);
    gend->setColumnStretch(2, 1);
    // Grid row 8 is where rot row 4 would begin. That row is therefore skipped, and the marital
    // status continues at rot row 5, grid rows 10 and 11.
    g->addWidget(gbEnd, 8, 0, 1, 5);

    cbEstadoCivil = rot(g, 5, 0, s("*Estado Civil"), novoCombo("cbEstadoCivil"));
    QGridLayout *gc = nullptr;
    gbConjuge = layout::grupo(s("Conjuge"), &gc);
    gbConjuge->setObjectName(s("gbConjuge"));
    edConjuge = rot(gc, 0, 0, s("Nome:"), novoTexto("edConjuge"));
    edDataCasamento = rot(gc, 0, 1, s("Data do Casamento:"), novoTexto("edDataCasamento"));
    cbEstadoCasamento = rot(gc, 0, 2, s("Estado:"), novoCombo("cbEstadoCasamento"));
    gc->setColumnStretch(0, 1);
    g->addWidget(gbConjuge, 12, 0, 1, 5);
    // A hidden widget takes no space in a grid, so the page closes up under the marital status
    // until the spouse box is shown. An explicit hide also stays in force when the parent page is
    // shown.
    gbConjuge->hide();
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    // Row 13 is empty and takes all the spare height, which keeps the rows above it packed at the
    // top. A line added below row 12 must move this stretch down too.
    g->setRowStretch(13, 1);
    return w;
}

// Builds the documents page as a two-column grid of group boxes. The RG box spans both columns,
// CPF sits alone on the left, and the other four stand in pairs on rows 2 and 3. Boxes are placed
// by real grid row; only the fields inside them use rot's paired rows.
QWidget *TForm_CadServidores::criaDocumentacao()
{
    auto *w = new QWidget();
    auto *g = layout::grade(w);
    QGridLayout *gr = nullptr;
    auto *gbRg = layout::grupo(s("RG"), &gr);
    edIdentidade = rot(gr, 0, 0, s("*Número"), novoTexto("edIdentidade"));
    edDtEmissao = rot(gr, 0, 1, s("*Data Emissão"), novoTexto("edDtEmissao"));
    cbOrgaoEmissor = rot(gr, 0, 2, s("*Orgão Emissor"), novoCombo("cbOrgaoEmissor"));
    cbUfEmissor = rot(gr, 0, 3, s("*UF do Emissor"), novoCombo("cbUfEmissor"));
    gr->setColumnStretch(2, 1);
    g->addWidget(gbRg, 0, 0, 1, 2);

    QGridLayout *gcpf = nullptr;
    auto *gbCpf = layout::grupo(s("CPF"), &gcpf);
    // The box title already names the single field, so it is placed without rot and gets no label.
    edCpf = novoTexto("edCpf");
    gcpf->addWidget(edCpf, 0, 0);
    g->addWidget(gbCpf, 1, 0);

    QGridLayout *gt = nullptr;
    auto *gbTit = layout::grupo(s("Título de Eleitor"), &gt);
    edTitEleitor = rot(gt, 0, 0, s("Número"), novoTexto("edTitEleitor"));
    edZona = rot(gt, 0, 1, s("Zona"), novoTexto("edZona"));
    edSecao = rot(gt, 0, 2, s("Seção"), novoTexto("edSecao"));
    edCidadeEleitoral = rot(gt, 1, 0, s("Cidade "), novoTexto("edCidadeEleitoral"));
    edEstadoEleitoral = rot(gt, 1, 1, s("Estado "), novoTexto("edEstadoEleitoral"));
    edDtEmisTitulo = rot(gt, 1, 2, s("Data da Emissão"), novoTexto("edDtEmisTitulo"));
    g->addWidget(gbTit, 2, 0);

    QGridLayout *gp = nullptr;
    auto *gbReg = layout::grupo(s("Registro Profissional"), &gp);
    edNumRegFiscal = rot(gp, 0, 0, s("Número"), novoTexto("edNumRegFiscal"));
    edOrgaoFiscal = rot(gp, 0, 1, s("Órgão"), novoTexto("edOrgaoFiscal"));
    edDataFiscal = rot(gp, 0, 2, s("Data"), novoTexto("edDataFiscal"));
    edLocalFiscal = rot(gp, 1, 0, s("Local"), novoTexto("edLocalFiscal"), 2);
    edEstadoFiscal = rot(gp, 1, 2, s("UF"), novoTexto("edEstadoFiscal"));
    g->addWidget(gbReg, 2, 1);

    QGridLayout *gm = nullptr;
    auto *gbMil = layout::grupo(s("Cert. Militar"), &gm);
    edCertMilitar = rot(gm, 0, 0, s("Número"), novoTexto("edCertMilitar"));
    edSerieMilitar = rot(gm, 0, 1, s("Série"), novoTexto("edSerieMilitar"));
    edRegMilitar = rot(gm, 1, 0, s("Região"), novoTexto("edRegMilitar"));
    edCategMilitar = rot(gm, 1, 1, s("Categoria"), novoTexto("edCategMilitar"));
    g->addWidget(gbMil, 3, 0);

    QGridLayout *gpis = nullptr;
    auto *gbPis = layout::grupo(s("PIS"), &gpis);
    edPis = rot(gpis, 0, 0, s("Número"), novoTexto("edPis"));
    edDtPis = rot(gpis, 0, 1, s("Data"), novoTexto("edDtPis"));
    edBancoPis = rot(gpis, 0, 2, s("Banco"), novoTexto("edBancoPis"));
    edCidadePis = rot(gpis, 1, 0, s("Cidade"), novoTexto("edCidadePis"), 2);
    edEstadoPis = rot(gpis, 1, 2, s("Estado"), novoTexto("edEstadoPis"));
    g->addWidget(gbPis, 3, 1);
    g->setRowStretch(4, 1);
    return w;
}

// Builds the first functional page. rot rows 0 to 2 fill grid rows 0 to 5, the admission box takes
// row 6 in place of rot row 3, and the fields go on at rot row 4, which is grid row 8.
QWidget *TForm_CadServidores::criaDados1()
{
    auto *w = new QWidget();
    auto *g = layout::grade(w);
    cbCategoria = rot(g, 0, 0, s("Categoria Servidor"), novoCombo("cbCategoria"), 2);
    cbCargaHoraria = rot(g, 0, 2, s("Regime de Trabalho"), novoCombo("cbCargaHoraria"));
    cbCargo = rot(g, 1, 0, s("Cargo"), novoCombo("cbCargo"), 3);
    cbClasse = rot(g, 2, 0, s("Classe"), novoCombo("cbClasse"));
    cbNivel = rot(g, 2, 1, s("Nível"), novoCombo("cbNivel"));
    cbPadrao = rot(g, 2, 2, s("Padrão de vencimento"), novoCombo("cbPadrao"));

    QGridLayout *ga = nullptr;
    auto *gbAdm = layout::grupo(s("Data Admissão (Em exercício)"), &ga);
    edDtAdmissao = rot(ga, 0, 0, s("*No VLM"), novoTexto("edDtAdmissao"));
    edDtAdmServPub = rot(ga, 0, 1, s("*No Serv.Púb.Federal"), novoTexto("edDtAdmServPub"));
    edDtUltimoCargo = rot(ga, 0, 2, s("No Cargo atual"), novoTexto("edDtUltimoCargo"));
    g->addWidget(gbAdm, 6, 0, 1, 3);

    cbSituacao = rot(g, 4, 0, s("*Situação"), novoCombo("cbSituacao"));
    edCedido = novoTexto("edCedido");
    // rot returns the field and not its label. This label has to be reachable through lbCedido, so
    // the pair is placed by hand on grid rows 8 and 9, the same two rows that cbSituacao uses in
    // column 0.
    lbCedido = new QLabel(s("Cedido"));
    lbCedido->setObjectName(s("lbCedido"));
    lbCedido->setBuddy(edCedido);
    g->addWidget(lbCedido, 8, 1, 1, 2);
    g->addWidget(edCedido, 9, 1, 1, 2);
    lbCedido->hide();
    edDtSaida = rot(g, 5, 0, s("Data da Saída"), novoTexto("edDtSaida"));
    edPortariaSaida = rot(g, 5, 1, s("Portaria"), novoTexto("edPortariaSaida"));
    edMotivoSaida = rot(g, 5, 2, s("Motivo da Saída"), novoTexto("edMotivoSaida"));

    QGridLayout *gs = nullptr;
    gbSubstituto = layout::grupo(s("Data (Professor Substituto)"), &gs);
    // The box is kept in a member so that it can be handled as a whole, with both contract dates
    // inside it.
    gbSubstituto->setObjectName(s("gbSubstituto"));
    edDtProrrogacao = rot(gs, 0, 0, s("Prorrogação Contrato"), novoTexto("edDtProrrogacao"));
    edDtLimite = rot(gs, 0, 1, s("Limite da vigência"), novoTexto("edDtLimite"));
    g->addWidget(gbSubstituto, 12, 0, 1, 3);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    g->setRowStretch(13, 1);
    return w;
}

// Builds the second functional page from a unit combo and two panels. The upper one shows the
// current sector, post and leave; the lower one holds editable fields. Separate panels let either
// half be switched without listing its controls.
QWidget *TForm_CadServidores::criaDados2()
{
    auto *w = new QWidget();
    auto *g = layout::grade(w);
    cbUnidade = rot(g, 0, 0, s("*Unidade Escolar"), novoCombo("cbUnidade"));

    pnlSuperior = new QWidget();
    pnlSuperior->setObjectName(s("pnlSuperior"));
    auto *gs = layout::grade(pnlSuperior);
    gs->setContentsMargins(0, 4, 0, 4);
    // Puts a read-only field and its button on one line. rot places the field on the second row of
    // its pair, so the button needs l * 2 + 1: for l = 2 that is grid row 5.
    auto linha = [gs](int l, const QString &rotulo, QLineEdit *e, QPushButton *b) {
        rot(gs, l, 0, rotulo, e);
        gs->addWidget(b, l * 2 + 1, 1);
        // These three fields are not bound in liga, so they belong to neither row. Typing is
        // blocked because the binders would not carry the text; their content changes through the
        // records behind the buttons.
        e->setReadOnly(true);
    };
    edSetorLotacao = novoTexto("edSetorLotacao");
    btnLotacao = novoBotao(s("Lotação"), "btnLotacao");
    edCargoFuncao = novoTexto("edCargoFuncao");
    btnChefias = novoBotao(s("Chefias"), "btnChefias");
    edLicenca = novoTexto("edLicenca");
    btnLicencas = novoBotao(s("Licenças"), "btnLicencas");
    linha(0, s("Setor de Lotação"), edSetorLotacao, btnLotacao);
    linha(1, s("Cargo/Função"), edCargoFuncao, btnChefias);
    linha(2, s("Licença"), edLicenca, btnLicencas);
    gs->setColumnStretch(0, 1);
    g->addWidget(pnlSuperior, 2, 0, 1, 4);

    pnlInferior = new QWidget();
    pnlInferior->setObjectName(s("pnlInferior"));
    auto *gi = layout::grade(pnlInferior);
    gi->setContentsMargins(0, 0, 0, 0);
    cbEscolaridade = rot(gi, 0, 0, s("Escolaridade Atual"), novoCombo("cbEscolaridade"), 2);
    edViaAtual = rot(gi, 0, 2, s("Carteira Funcional (Via Atual)"), novoTexto("edViaAtual"));
    cbPlano = rot(gi, 1, 0, s("Plano de Saúde"), novoCombo("cbPlano"));
    btnPlanos = novoBotao(s("Planos"), "btnPlanos");
    // Grid row 3 is the field row of rot row 1, which puts the button level with the health plan
    // combo and not with its label.
    gi->addWidget(btnPlanos, 3, 1);
    edQtdDependentes = rot(gi, 1, 2, s("Qtd. Dependentes: "), novoTexto("edQtdDependentes"));
    QGridLayout *gb = nullptr;
    auto *gbBanco = layout::grupo(s("Referência Bancária"), &gb);
    edBanco = rot(gb, 0, 0, s("*Banco"), novoTexto("edBanco"));
    edAgencia = rot(gb, 0, 1, s("*Agência"), novoTexto("edAgencia"));
    edConta = rot(gb, 0, 2, s("*Conta"), novoTexto("edConta"));
    gi->addWidget(gbBanco, 4, 0, 1, 3);
    QGridLayout *ge = nullptr;
    auto *gbEmail = layout::grupo(s("EMAIL"), &ge);
    edEmail = rot(ge, 0, 0, s("EMail Institucional:"), novoTexto("edEmail"), 2);
    edLogin = rot(ge, 1, 0, s("Login:"), novoTexto("edLogin"));
    edEmailAlt = rot(ge, 2, 0, s("EMail alternativo:"), novoTexto("edEmailAlt"), 2);
    btnGerar = novoBotao(s("Gerar"), "btnGerar");
    btnEnviar = novoBotao(s("Enviar"), "btnEnviar");
    ge->addWidget(btnGerar, 3, 1);
    ge->addWidget(btnEnviar, 5, 1);
    ge->setColumnStretch(0, 1);
    gi->addWidget(gbEmail, 6, 0, 1, 3);
    gi->setColumnStretch(0, 1);
    g->addWidget(pnlInferior, 4, 0, 1, 4);
    g->setColumnStretch(1, 1);
    g->setRowStretch(5, 1);
    return w;
}

// Ties each control to a column, and is the place to look up where a field is stored. u writes to
// the person row and f to the functional row. The page does not tell which: blood type and spouse
// stand under personal data but belong to f, while the card copy and the e-mail fields stand under
// functional data but belong to u.
void TForm_CadServidores::liga()
{
    using C = Binder::Caixa;
    Binder &u = *m_bdUsuario;
    Binder &f = *m_bdServidor;
    const QStringList ufs = servidor::estados();

    u.texto(edMatricula, s("NUMMATRIC"));
    // The limit also cuts text set by code, not just typing: "12345678" would show as "1234567".
    // Keep it at least as long as the values the column can hold. The same goes for the other
    // limits in this method.
    edMatricula->setMaxLength(7);
    u.texto(edNome, s("NOME"), C::Maiusculas);
    u.fixo(cbSexo, s("SEXO"), {s("F"), s("M")});
    u.data(edDtNasc, s("DTNASC"));
    u.codigos(cbNacionalidade, s("NACIONALIDADE"), servidor::nacionalidades());
    f.texto(edTipoSanguineo, s("TIPOSANGUINEO"), C::Maiusculas);
    // The extra entry goes into a copy of the list, so ufs stays unchanged for the other state
    // combos bound below.
    u.fixo(cbEstadoNasc, s("ESTADONASC"), QStringList(ufs) << s("--"));
    u.lookup(cbCidadeNasc, s("CODCIDADES"), QryCidadesNasc, s("CODCIDADES"), s("CIDADE"));
    // The two birthplace panels write to different columns: the combo stores a city code in
    // CODCIDADES, this field stores plain text in CIDADENASC. Switching panels therefore does not
    // by itself clear what the other one holds.
    u.texto(edCidadeNascEstr, s("CIDADENASC"), C::Maiusculas);
    u.lookup(cbPais, s("CODPAIS"), QryPaises, s("CODPAIS"), s("NOME"));
    u.texto(edMae, s("MAE"), C::Maiusculas);
    u.texto(edPai, s("PAI"), C::Maiusculas);
    u.lookup(cbTipoLogradouro, s("CODTIPOLOGRADOURO"), QryLogradouros, s("CODTIPOLOGRADOURO"), s("NOME"));
    u.texto(edEndereco, s("ENDERECO"), C::Maiusculas);
    u.texto(edComplemento, s("COMPLEMENTO"), C::Maiusculas);
    u.texto(edBairro, s("BAIRRO"), C::Maiusculas);
    u.fixo(cbEstado, s("ESTADO"), ufs);
    // Key and display column are both CIDADE, so the residence city is stored by name, unlike the
    // birth city, which is stored by code.
    u.lookup(cbCidade, s("CIDADE"), QryCidadesRes, s("CIDADE"), s("CIDADE"));
    u.texto(edCep, s("CEP"), C::Maiusculas);
    u.texto(edFoneRes, s("FONERES"), C::Maiusculas);
    u.texto(edCelular, s("CELULAR"), C::Maiusculas);
    u.codigos(cbEstadoCivil, s("ESTADOCIVIL"), servidor::estadosCivis());
    f.texto(edConjuge, s("CONJUGE"), C::Maiusculas);
    f.data(edDataCasamento, s("DATACASAMENTO"));
    f.fixo(cbEstadoCasamento, s("ESTADOCASAMENTO"), ufs);

    u.texto(edIdentidade, s("IDENTIDADE"), C::Maiusculas);
    u.data(edDtEmissao, s("DTEMISSAO"));
    u.lookup(cbOrgaoEmissor, s("CODORGAOEMISSOR"), QryOrgaos, s("CODORGAOEMISSOR"), s("ROTULO"));
    u.fixo(cbUfEmissor, s("CODUF_ORGAOEMISSOR"), ufs);
    u.texto(edCpf, s("CPF"), C::Maiusculas);
    f.texto(edTitEleitor, s("TITELEITOR"), C::Maiusculas);
    f.texto(edZona, s("ZONAELEITORAL"), C::Maiusculas);
    f.texto(edSecao, s("SECAOELEITORAL"), C::Maiusculas);
    f.texto(edCidadeEleitoral, s("CIDADEELEITORAL"), C::Maiusculas);
    f.texto(edEstadoEleitoral, s("ESTADOELEITORAL"), C::Maiusculas);
    f.data(edDtEmisTitulo, s("DTEMISTITELEITORAL"));
    f.texto(edNumRegFiscal, s("NUMREGFISCAL"), C::Maiusculas);
    f.texto(edOrgaoFiscal, s("ORGAOFISCAL"), C::Maiusculas);
    f.data(edDataFiscal, s("DATAFISCAL"));
    f.texto(edLocalFiscal, s("LOCALFISCAL"), C::Maiusculas);
    f.texto(edEstadoFiscal, s("ESTADOFISCAL"), C::Maiusculas);
    f.texto(edCertMilitar, s("CERTMILITAR"), C::Maiusculas);
    f.texto(edSerieMilitar, s("SERIEMILITAR"), C::Maiusculas);
    f.texto(edRegMilitar, s("REGMILITAR"), C::Maiusculas);
    f.texto(edCategMilitar, s("CATEGMILITAR"), C::Maiusculas);
    f.texto(edPis, s("PISPASEP"));
    f.data(edDtPis, s("DTPIS"));
    f.texto(edBancoPis, s("BANCOPIS"));
    f.texto(edCidadePis, s("CIDADEPIS"), C::Maiusculas);
    f.texto(edEstadoPis, s("ESTADOPIS"), C::Maiusculas);

    f.codigos(cbCategoria, s("CATEGSERVIDOR"), servidor::categorias());
    f.codigos(cbCargaHoraria, s("CARGAHORARIA"), servidor::cargasHorarias());
    f.lookup(cbCargo, s("CODCARGO"), QryCargos, s("CODCARGO"), s("DESCRICAO"));
    f.fixo(cbClasse, s("CLASSE"), {s("A"), s("B"), s("C"), s("D"), s("E"), s("S")});
    f.fixo(cbNivel, s("NIVEL"), {s("I"), s("II"), s("III"), s("IV"), s("V")});
    // Builds the entries "01" to "16", padded to two digits: 7 becomes "07" and 16 stays "16". The
    // text itself is what the column is matched against, so the zero matters.
    QStringList padroes;
    for (int i = 1; i <= 16; ++i)
        padroes << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    f.fixo(cbPadrao, s("PADRAO"), padroes);
    f.data(edDtAdmissao, s("DTADMISSAO"));
    f.data(edDtAdmServPub, s("DTADM_SERVPUBL_FED"));
    f.data(edDtUltimoCargo, s("DTULTIMOCARGO"));
    // The first name is the column of the servant's row, the later two belong to the list. Here
    // they differ: SITUACAO in the row holds the CODSITUACAO of the list. The combo's item data
    // carries that key, which is how the export finds the chosen unit and post again.
    f.lookup(cbSituacao, s("SITUACAO"), QrySituacao, s("CODSITUACAO"), s("DESCRICAO"));
    f.texto(edCedido, s("CEDIDO"), C::Maiusculas);
    f.data(edDtSaida, s("DTSAIDA"));
    f.texto(edPortariaSaida, s("NUMPORTARIASAIDA"), C::Maiusculas);
    f.texto(edMotivoSaida, s("MOTIVOSAIDA"));
    f.data(edDtProrrogacao, s("DTPRORROGACONTRATO"));
    f.data(edDtLimite, s("DTLIMITEVIGENCIA"));

    f.lookup(cbUnidade, s("CODUNIDADE"), QryUnidades, s("CODUNIDADE"), s("SIGLA"));
    f.lookup(cbEscolaridade, s("CODESCOLARIDADE"), QryEscolaridades, s("CODESCOLARIDADE"), s("DESCRICAO"));
    u.texto(edViaAtual, s("VIAATUAL"));
    edViaAtual->setMaxLength(2);
    f.lookup(cbPlano, s("CODPLANOSAUDE"), QryPlanos, s("CODPLANOSAUDE"), s("NOMEPLANO"));
    f.texto(edQtdDependentes, s("QTD_DEPENDENTES"));
    // This limits length, not content: "100" cannot be entered, but letters are not stopped by it.
    edQtdDependentes->setMaxLength(2);
    f.texto(edBanco, s("BANCO"));
    edBanco->setMaxLength(3);
    f.texto(edAgencia, s("AGENCIA"), C::Maiusculas);
    f.texto(edConta, s("CONTA"), C::Maiusculas);
    u.texto(edEmail, s("EMAIL"), C::Minusculas);
    u.texto(edLogin, s("LOGIN"), C::Minusculas);
    u.texto(edEmailAlt, s("EMAIL_ALTERNATIVO"), C::Minusculas);
    edCpf->setMaxLength(14);
    edBancoPis->setMaxLength(3);
}

} // namespace rh
