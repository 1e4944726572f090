#pragma once
// The entity data of the bodies for the court (TABEMPRESA): municipality
// code, entity type, CNPJ, name, address, district, postcode, phone, fax,
// e-mail and power of each entity that has non-extra-budget allocations.
// Feeds OR.BAS (record 103). Entities are neither added nor removed here:
// "&Alterar" alone, and the grid of " Visualizar " and the " Cadastro " page
// show the same rows.
#include "app/telaregistro.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace velm::app {

class TfrmOrgaoSIM : public TTelaRegistro {
    Q_OBJECT
  public:
    explicit TfrmOrgaoSIM(Tdm& dm, QWidget* parent = nullptr);
    ~TfrmOrgaoSIM() override;

    QLabel* lblTitulo = nullptr;
    QLineEdit* edCodMunicipio = nullptr; // CODMUNTCE
    QComboBox* cboTipo = nullptr;        // TIPO_TCE
    QLineEdit* edCnpj = nullptr;         // CGC
    QLineEdit* edNome = nullptr;         // NOME
    QLineEdit* edEndereco = nullptr;     // ENDERECO
    QLineEdit* edBairro = nullptr;       // BAIRRO
    QLineEdit* edCep = nullptr;          // CEP
    QLineEdit* edFone = nullptr;         // FONE, through its mask
    QLineEdit* edFax = nullptr;          // FAX, through its mask
    QLineEdit* edEmail = nullptr;        // EMAIL_EMPRESA
    QComboBox* cboPoder = nullptr;       // PODER

    registers::RowSetModel* modeloEntidades() const { return modelo_; }
    // Shows an entity (a row of the grid) on the " Cadastro " page.
    void mostraEntidade(int linha);

    // The text a phone edit stores: the mask's parentheses and hyphen with
    // blanks for the digits not typed; null when no digit was typed.
    static db::Value valorTelefone(const QLineEdit* e);
    // Shows a stored phone through the mask when it is in the mask's form;
    // any other stored text is shown as it is, without the mask, so that
    // nothing of it is cut or moved.
    static void mostraTelefone(QLineEdit* e, const QString& valor);

  protected:
    QWidget* primeiroCampo() override;
    void aoMostrar() override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void mostraTelefones();
    void telefoneEditado(QLineEdit* e, const QString& coluna);
    void ocultaColunas();

    registers::RowSetModel* modelo_ = nullptr;
};

} // namespace velm::app
