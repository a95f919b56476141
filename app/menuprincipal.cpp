/*
 * Builds the main window's menu bar and keeps a table, m_entradas, that ties each recorded command
 * to its path, window name and opening mode. The constructor fills the table, mostly through
 * item(), which leaves its commands disabled. Whenever a menu is about to open, atualiza() goes
 * through the table and enables the commands whose window is registered in Janelas. acao() finds a
 * command by its path.
 */
#include "app/menuprincipal.h"

#include "framework/janelas.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace rh {

namespace {
using M = ModoAbertura;

// Titles hold accented letters, so the literals are read as UTF-8 and the source must be saved in
// that encoding.
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

// An index outside the image list, including -1 for "no icon", leaves the menu without one and is
// not an error.
QMenu *MenuPrincipal::menu(QMenuBar *barra, const QString &titulo, int imagem)
{
    QMenu *m = barra->addMenu(titulo);
    if (imagem >= 0 && imagem < m_imagens.size())
        m->menuAction()->setIcon(QIcon(m_imagens.at(imagem)));
    return m;
}

// The path is the prefix, " > " and the title, with ampersands and padding spaces kept:
// "Atividades" plus "Geral" would give "Atividades > Geral". The action is returned so that the
// caller can adjust it further.
QAction *MenuPrincipal::item(QMenu *m, const QString &prefixo, const QString &titulo, const QString &janela,
                             ModoAbertura modo)
{
    QAction *a = m->addAction(titulo);
    if (!janela.isEmpty())
        a->setObjectName(janela);
    // Disabled until atualiza() finds the window registered, so a command with no window behind it
    // cannot be chosen.
    a->setEnabled(false);
    m_entradas.append({prefixo + QStringLiteral(" > ") + titulo, janela, modo, a});
    return a;
}

// The loop at the end connects the menus that exist by then, submenus included, since findChildren
// searches recursively. A menu added after it would not refresh its commands. The connected
// lambdas hold this object's address, so it must live as long as the menus can open.
MenuPrincipal::MenuPrincipal(QMenuBar *barra, const QList<QPixmap> &imagens) : m_imagens(imagens)
{
    // Registers
    const QString cad = s("&Cadastros       ");
    QMenu *mc = menu(barra, cad, 7);
    QAction *servidores = item(mc, cad, s("Servidores"), s("TForm_CadServidores"), M::AbreJanela);
    // Index 117 needs at least 118 images; with a shorter list the command simply has no icon.
    if (m_imagens.size() > 117)
        servidores->setIcon(QIcon(m_imagens.at(117)));
    item(mc, cad, s("Escolaridade"), s("TFormCadEscolaridades"), M::AbreJanela);
    item(mc, cad, s("Formações"), s("TFormCadFormacoes"), M::AbreJanela);
    item(mc, cad, s("Cargo/Emprego"), s("TFormCadCargos"), M::AbreJanela);
    item(mc, cad, s("Licenças"), s("TFormCadLicencas"), M::AbreJanela);
    item(mc, cad, s("Pós-Graduações"), s("TFormCadEspecializacoes"), M::AbreJanela);
    item(mc, cad, s("Pensionistas"), s("TFormCadPensionistas"), M::AbreJanela);

    // A submenu's path extends its parent's, so items below carry the prefix of "Cadastros", then
    // " > Atividades", then their own title. The submenu itself is added straight to its parent
    // and gets no entry in the table.
    const QString ativ = cad + s(" > Atividades");
    QMenu *ma = mc->addMenu(s("Atividades"));
    item(ma, ativ, s("Atividades Principais"), s("TFormCadAtividadesMaster"), M::AbreJanela);
    item(ma, ativ, s("Percentuais das Atividades Principais"), s("TFormCadAtividadesPercentuais"), M::AbreJanela);
    item(ma, ativ, s("Maior Vencimento"), s("TFormCadMaiorVencimento"), M::AbreJanela);
    item(ma, ativ, s("Atividades e Pagamento"), s("TFormCadAtividadesEPgtoAtiv"), M::AbreJanela);
    item(ma, ativ, s("Decretos e Portarias"), s("TFormCadPortariasEDecretos"), M::AbreJanela);

    const QString exam = cad + s(" > Exames Médicos");
    QMenu *me = mc->addMenu(s("Exames Médicos"));
    // The opening mode is only stored with the entry here. Within this class, just
    // SempreDesabilitado changes behaviour, in atualiza().
    item(me, exam, s("Cadastro de Remessas"), s("TFormCadRemessas"), M::Cria);
    item(me, exam, s("Lançamento de Servidores nas Remessas"), s("TFormCadRemessasServidores"), M::CriaModal);
    item(me, exam, s("Lançamento de Procedimentos dos Servidores"), s("TFormCadRemessasProcedimentos"),
         M::AbreJanela);
    item(me, exam, s("Cria Arquivo para Envio da Remessa"), s("TFormEnvioArquivoRemessa"), M::CriaModal);
    item(me, exam, s("Cadastro de Grupos de Procedimentos"), s("TFormCadProcedimentosGrupos"), M::Cria);
    item(me, exam, s("Cadastro de Procedimentos"), s("TFormCadProcedimentos"), M::AbreJanela);

    item(mc, cad, s("Plano de Saúde"), s("TFormCadPlanosSaude"), M::AbreJanela);
    item(mc, cad, s("Instituições de Ensino"), s("TFormCadInstituicoesEnsino"), M::AbreJanela);
    // These have no window name, and their mode keeps them disabled at each refresh. They still
    // have table entries, so acao() can find them.
    for (const char *t : {"Rubricas", "Parentesco", "Salários", "Cursos", "Pensões", "Situações", "Diárias"})
        item(mc, cad, s(t), {}, M::SempreDesabilitado);
    mc->addSeparator();
    m_fechar = mc->addAction(s("&Fechar"));
    m_fechar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    m_fechar->setObjectName(QStringLiteral("actFechar"));
    // Added without item(), so it starts enabled. Its empty window name and ordinary mode make
    // atualiza() leave it alone. The ampersand is part of the path, so a lookup must include it.
    m_entradas.append({cad + s(" > &Fechar"), {}, M::AbreJanela, m_fechar});

    // Updates
    const QString atu = s("&Atualizações      ");
    QMenu *mu = menu(barra, atu, 42);
    item(mu, atu, s("Atualiza Lotações"), s("TForm_CadLotacoes"), M::AbreJanela);
    item(mu, atu, s("Atualiza Chefias"), s("TForm_ChefiasSetor"), M::CriaModal);
    item(mu, atu, s("Altera Lotação Completa"), s("TFrmAlteraLotacaoCompleta"), M::AbreJanela);

    // Queries
    const QString con = s("C&onsultas      ");
    QMenu *mq = menu(barra, con, 21);
    item(mq, con, s("Organograma"), s("TFOrganograma"), M::CriaModal);
    item(mq, con, s("Consulta Lotações"), s("TFrmConsultaLotacoes"), M::CriaNaoModal);
    item(mq, con, s("Consulta Chefias"), s("TFrmConsultaChefias"), M::CriaNaoModal);

    // Reports
    const QString rel = s("&Relatórios      ");
    QMenu *mr = menu(barra, rel, 6);
    // The number belongs to the title and so to the path; renumbering a report changes the text
    // that acao() must be given.
    item(mr, rel, s("1) Ficha Financeira"), s("TFormRelFichaFinanceira"), M::Cria);
    item(mr, rel, s("2) Imprime Carteira Funcional"), s("TFormImpCarteiraServ"), M::AbreJanela);
    item(mr, rel, s("3) Imprime Ficha Cadastral"), s("TFormRelFichaCadastral"), M::AbreJanela);
    item(mr, rel, s("4) Imprime Ficha Cadastral Pensionistas"), s("TFormRelFichaCadastralPension"), M::AbreJanela);
    item(mr, rel, s("5) Imprime Recadastramento de Aposentados"), s("TFormRelRecadastramento"), M::Cria);
    item(mr, rel, s("6) Imprime Recadastramento de Pensionistas"), s("TFormRelRecadastramentoPension"),
         M::AbreJanela);
    item(mr, rel, s("7) Lotações"), s("TFormRelLotacoes"), M::AbreJanela);
    item(mr, rel, s("8) Relação de Servidores e Funções"), s("TFormResponsaveis"), M::CriaNaoModal);
    item(mr, rel, s("9) Relação dos Servidores por Idade"), s("TFormRelIdadeServidor"), M::Cria);
    item(mr, rel, s("10) Relatório Geral de Servidores"), s("TFormRelCadServidores"), M::Cria);
    item(mr, rel, s("11) Relatório de Cadastros"), s("TFormRelCad"), M::AbreJanela);
    item(mr, rel, s("12) Relatório de Escolaridades"), s("TFormRelEscolaridade"), M::Cria);
    item(mr, rel, s("13) Relatório de Carga Horária"), s("TFormRelCargaHoraria"), M::Cria);
    item(mr, rel, s("14) Relatório de Formação"), s("TFormRelRelFormacao"), M::Cria);
    item(mr, rel, s("15) Relatório de Dependentes"), s("TFormRelDepend"), M::Cria);
    item(mr, rel, s("16) Declaração"), s("TFormRelDeclaracao"), M::Cria);
    item(mr, rel, s("17) Declaração de Execução de Atividades"), s("TFormRelDeclaraAtiv"), M::Cria);
    item(mr, rel, s("18) Relatório de Processos"), s("TFormRelProcessos"), M::AbreJanela);
    // The path repeats the numbered title given to the submenu on the next line. Nothing ties the
    // two strings together, so change both.
    const QString relAtiv = rel + s(" > 19) Relatório de Atividades");
    QMenu *mra = mr->addMenu(s("19) Relatório de Atividades"));
    item(mra, relAtiv, s("Atividades Desenvolvidas"), s("TFormRelAtivDesenv"), M::Cria);
    item(mra, relAtiv, s("Processos de Atividades"), s("TFormRelProcessosAtividades"), M::Cria);
    mr->addSeparator();
    const QString etq = rel + s(" > 20) Etiquetas");
    QMenu *mre = mr->addMenu(s("20) Etiquetas"));
    item(mre, etq, s("1) Etiqueta com nome do servidor"), s("TFormEtqNomeServidores"), M::Cria);
    item(mre, etq, s("2) Etiqueta para Pasta"), s("TFormEtiquetaPasta"), M::Cria);
    item(mre, etq, s("3) Etiquetas para Mala Direta"), s("TFormEtqMalaDireta"), M::Cria);
    item(mre, etq, s("4) Etiquetas Pendular"), s("TFrmRelEtqPendular"), M::Cria);

    // Campus change: a command of the menu bar itself.
    m_mudarCampus = barra->addAction(s("Mudar Campus"));
    m_mudarCampus->setObjectName(QStringLiteral("actMudarCampus"));
    // Starts hidden. atualiza() changes only the enabled state, so whoever shows this command must
    // do so through the action itself.
    m_mudarCampus->setVisible(false);
    // Sits directly on the bar, so its path is the bare title with no prefix. With no window name,
    // its enabled state is not refreshed.
    m_entradas.append({s("Mudar Campus"), {}, M::AbreJanela, m_mudarCampus});

    const QString aux = s("Auxiliares");
    // -1 asks for no icon.
    QMenu *mx = menu(barra, aux, -1);
    item(mx, aux, s("Geral Lista p/ Ponto"), s("TFormListaPonto"), M::AbreJanela);

    // "A" is taken by "&Atualizações      ".
    menu(barra, s("Aj&uda      "), 30);

    // Enabled state follows the registry each time a menu opens.
    for (QMenu *m : barra->findChildren<QMenu *>())
        QObject::connect(m, &QMenu::aboutToShow, m, [this] { atualiza(); });
}

// The match is exact, including case, ampersands and trailing spaces, and the first entry wins. An
// unknown path gives null, which the caller must check.
QAction *MenuPrincipal::acao(const QString &caminho) const
{
    for (const EntradaMenu &e : m_entradas) {
        if (e.caminho == caminho)
            return e.acao;
    }
    return nullptr;
}

// Covers the whole table whichever menu opens. Asking the registry each time lets windows be
// registered after the menu has been built.
void MenuPrincipal::atualiza()
{
    const Janelas &j = Janelas::instancia();
    for (const EntradaMenu &e : m_entradas) {
        // Tested first so that this mode wins even if the entry names a registered window. Entries
        // with neither this mode nor a window name fall through both branches and keep the state
        // they have.
        if (e.modo == M::SempreDesabilitado)
            e.acao->setEnabled(false);
        else if (!e.janela.isEmpty())
            e.acao->setEnabled(j.registrada(e.janela));
    }
}

} // namespace rh
