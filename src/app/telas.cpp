#include "app/telas.h"

#include "app/gerararquivotxt.h"

namespace velm::app {

namespace {
template <class Tela>
QWidget* cria(Tdm& dm, QWidget* parent) {
    return new Tela(dm, parent);
}
} // namespace

const std::vector<EntradaTela>& TelasDoModulo() {
    // {menu entry, menu, side-bar button, side-bar group, screen, hint}
    static const std::vector<EntradaTela> telas = {
        {{}, Menu::Nenhum, {}, GrupoLateral::GerarSIM, cria<TfrmGeraArquivoTXT>,
         QStringLiteral("Impressão dos Anexos")},
    };
    return telas;
}

} // namespace velm::app
