#pragma once
// The image module: the icons the screens share, above all the five state
// images of the status list and of the error log.
#include <QIcon>
#include <QObject>
#include <QPixmap>

namespace velm::app {

class TDMImg : public QObject {
    Q_OBJECT
  public:
    explicit TDMImg(QObject* parent = nullptr);
    ~TDMImg() override;

    // The module's image module (made on first use when the entry did not
    // make one).
    static TDMImg& instancia();

    // State images by status code: 0 "Dados incorretos", 1 "Com Sucesso",
    // 2 "Sendo Preenchido", 3 "Nenhuma Informação", 4 "Advertência ou Não
    // Gerado por este Módulo".
    static constexpr int kImagensEstado = 5;
    QPixmap imagemEstado(int indice) const;
    QIcon iconeEstado(int indice) const;

    enum class Icone { Pasta, Pesquisa, GerarSIM, Ajuda, Sair, Imprimir, Grupo };
    QIcon icone(Icone qual) const;

  private:
    QPixmap estados_[kImagensEstado];
};

} // namespace velm::app
