/*
 * Builds the fixed table of the module's screens, which the main window turns into menu entries
 * and side-bar buttons. Each entry pairs those captions with a factory that makes the screen. The
 * table is a function-local static, so it is built on the first call, and every later call returns
 * the same vector by reference. Every factory is an instance of the cria template, so adding a
 * screen means one more row naming its class, whose constructor must take the data module and a
 * parent widget.
 */
#include "app/telas.h"

#include "app/caddiarias.h"
#include "app/cadobras.h"
#include "app/caminhonotas.h"
#include "app/comparafolha.h"
#include "app/folha.h"
#include "app/gerararquivotxt.h"
#include "app/gestores.h"
#include "app/importafolha.h"
#include "app/orgaosim.h"
#include "app/relacionaextra.h"
#include "app/relacionamentos.h"
#include "app/responsaveis.h"
#include "app/rpps.h"
#include "app/unidadereceita.h"

namespace velm::app {

namespace {
// Works for any screen type whose constructor takes (Tdm&, QWidget*). The caller gets a raw
// pointer; when the parent is non-null, Qt's parent-child ownership applies.
template <class Tela> QWidget* cria(Tdm& dm, QWidget* parent) {
    return new Tela(dm, parent);
}
} // namespace

// The static vector is initialised once, and C++11 makes that first initialisation thread-safe.
// Row order in the list is the order of the captions below. The three Utilitarios rows have a menu
// entry but no side-bar button, because their group is Nenhum. The last row has no menu entry and
// no button caption, so by the header's rules it appears only as an image button in the GerarSIM
// group, carrying its hint.
const std::vector<EntradaTela>& TelasDoModulo() {
    // {menu entry, menu, side-bar button, side-bar group, screen, hint}
    static const std::vector<EntradaTela> telas = {
        {QStringLiteral("Orgãos (OR.BAS - 103)"),
         Menu::Cadastros,
         QStringLiteral("Dados dos   Orgãos"),
         GrupoLateral::Cadastros,
         cria<TfrmOrgaoSIM>,
         {}},
        {QStringLiteral("Gestores/Ordenadores (GE.BAS  - 101)"),
         Menu::Cadastros,
         QStringLiteral("Gestores e Ordenadores"),
         GrupoLateral::Cadastros,
         cria<TfrmGestores>,
         {}},
        {QStringLiteral("Responsáveis pela Geração e Envio (RC.CTR - 999)"),
         Menu::Cadastros,
         QStringLiteral("Responsavel pelo Envio"),
         GrupoLateral::Cadastros,
         cria<TfrmResponsaveis>,
         {}},
        {QStringLiteral("Obras Municipais/Serviços de Engenharia (OS.OSE - 901)"),
         Menu::Cadastros,
         QStringLiteral("Obras"),
         GrupoLateral::Cadastros,
         cria<TFrmCadObras>,
         {}},
        {QStringLiteral("Diárias (DA.OUT - 805)"),
         Menu::Cadastros,
         QStringLiteral("Diárias"),
         GrupoLateral::Cadastros,
         cria<TFrmCadDiarias>,
         {}},
        {QStringLiteral("RPPS Manual"),
         Menu::Cadastros,
         QStringLiteral("RPPS"),
         GrupoLateral::Cadastros,
         cria<TFrmListaManual>,
         {}},
        {QStringLiteral("Contas Extra-Orçamentárias"),
         Menu::Relacionamento,
         QStringLiteral("Extra Orçamentária"),
         GrupoLateral::Relacionamentos,
         cria<TFrmRelacionaExtra>,
         {}},
        {QStringLiteral("Fontes de Recurso"),
         Menu::Relacionamento,
         QStringLiteral("Fonte de Recurso"),
         GrupoLateral::Relacionamentos,
         cria<TFrmRelacionaFonteRecurso>,
         {}},
        {QStringLiteral("Contas Bancárias com Unidades Orçamentárias"),
         Menu::Relacionamento,
         QStringLiteral("Conta Bancária"),
         GrupoLateral::Relacionamentos,
         cria<TFRMCCorrente>,
         {}},
        {QStringLiteral("Definir Unidade Orçamentária padrão para as  Receitas"),
         Menu::Relacionamento,
         QStringLiteral("Unid. Orçam. p/ Receitas"),
         GrupoLateral::Relacionamentos,
         cria<TFrmUnidadeReceita>,
         {}},
        {QStringLiteral("Configuração dos Tipos de Folha de Pagamento / Diárias"),
         Menu::Relacionamento,
         QStringLiteral("Folha de Pagamento"),
         GrupoLateral::Relacionamentos,
         cria<TFrmFolha>,
         {}},
        {QStringLiteral("Códigos para Unidades Orçamentárias (UO.BAS - 104)"),
         Menu::Relacionamento,
         QStringLiteral("Unidade Orçamentária"),
         GrupoLateral::Relacionamentos,
         cria<TFSIMUOrcamentaria>,
         {}},
        {QStringLiteral("Códigos para Orgãos (OR.BAS - 103)"),
         Menu::Relacionamento,
         QStringLiteral(" Orgãos"),
         GrupoLateral::Relacionamentos,
         cria<TFSIMPoder>,
         {}},
        {QStringLiteral("Códigos para Unidades Gestoras (UG.BAS - 108) "),
         Menu::Relacionamento,
         QStringLiteral(" Unidade Gestora"),
         GrupoLateral::Relacionamentos,
         cria<TFSIMUnidade>,
         {}},
        {QStringLiteral("Importação dos Arquivos da Folha de Pagto (.CPF)"),
         Menu::Utilitarios,
         {},
         GrupoLateral::Nenhum,
         cria<TfrmImportaFolha>,
         {}},
        {QStringLiteral("Comparar Arquivo Externo da Folha de Pagamento"),
         Menu::Utilitarios,
         {},
         GrupoLateral::Nenhum,
         cria<TfrmComparaFolha>,
         {}},
        {QStringLiteral("Caminho do Editor de Texto (Bloco de Notas)"),
         Menu::Utilitarios,
         {},
         GrupoLateral::Nenhum,
         cria<TfrmCaminhoNotas>,
         {}},
        {{},
         Menu::Nenhum,
         {},
         GrupoLateral::GerarSIM,
         cria<TfrmGeraArquivoTXT>,
         QStringLiteral("Impressão dos Anexos")},
    };
    // The reference is to a static, valid for the whole program, so callers may keep it instead of
    // calling again.
    return telas;
}

} // namespace velm::app
