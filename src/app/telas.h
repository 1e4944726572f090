#pragma once
// The screens the main window opens. Each one is a row of the table in
// telas.cpp: its menu entry, its side-bar button and how it is made. A
// screen made as a QDialog opens modally over the dimmed background
// (MostraModal) and is destroyed when it closes; any other widget opens as a
// maximised child window of the main window.
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace velm::app {

class Tdm;

enum class Menu { Nenhum, Cadastros, Relacionamento, Utilitarios };
enum class GrupoLateral { Nenhum, Cadastros, Relacionamentos, GerarSIM };

struct EntradaTela {
    QString legendaMenu; // menu entry; empty for none
    Menu menu = Menu::Nenhum;
    QString legendaBotao;                      // side-bar button; empty for an image button
    GrupoLateral grupo = GrupoLateral::Nenhum; // Nenhum: no side-bar button
    std::function<QWidget*(Tdm&, QWidget* parent)> cria;
    QString dica; // hint of the side-bar button
};

const std::vector<EntradaTela>& TelasDoModulo();

} // namespace velm::app
