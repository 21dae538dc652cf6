#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QSpinBox;
class QSqlTableModel;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QToolButton;

// "Configurações do Caixa": the manager's screen for the till's configuration row
// (ECF_CONFIGURACAO), the control positions of each screen resolution and the
// payment types (ECF_TIPO_PAGAMENTO) with their counterpart on the fiscal printer
// (FDataModule->ZIVoECF). Edits go into the screen's table models; nothing reaches
// the database before "&Confirma (F12)" (configuration and positions) or "Salva
// Alterações" (payment types). Shown modally; closes after a confirmation or on
// Esc and deletes itself when closed.
class TFConfiguracao : public QDialog {
    Q_OBJECT
public:
    // Opens every table of the screen on FDataModule->Conexao() and builds the
    // printer's payment-method table. Raises Exception when a table cannot be read.
    explicit TFConfiguracao(QWidget* Parent = nullptr);
    ~TFConfiguracao() override;

    // ---- the screen's tables
    QSqlTableModel* cdsConfiguracao;   // ECF_CONFIGURACAO; the screen edits its first row
    QSqlTableModel* cdsPosicao;        // ECF_POSICAO_COMPONENTES, by ID
    QSortFilterProxyModel* dsPosicao;  // the positions of the chosen resolution
    QSqlTableModel* cdsTipoPagamento;  // ECF_TIPO_PAGAMENTO, by ID
    // The printer's payment methods: Codigo, Descricao, Vinculado, Sincronizado ("S"/"N").
    QStandardItemModel* cdsFormasECF;

    QTabWidget* PageControl1;

    // ---- "Configurações principais"
    QComboBox* cbxImpressora;         // ID_ECF_IMPRESSORA by IDENTIFICACAO
    QComboBox* cbxCaixa;              // ID_ECF_CAIXA by NOME
    QComboBox* cbxEmpresa;            // ID_ECF_EMPRESA by RAZAO_SOCIAL
    QLineEdit* edtMensagemCupom;
    QLineEdit* edtPortaECF;
    QLineEdit* edtBitsPorSegundo;
    QLineEdit* edtTituloTela;
    QComboBox* cbxCorJanelas;         // the colour's name into COR_JANELAS_INTERNAS
    QLineEdit* edtImagensProdutos;
    QLineEdit* edtImagensMarketing;
    QLineEdit* edtImagensLayout;
    QToolButton* btnImagensProdutos;  // "...": a folder picker each
    QToolButton* btnImagensMarketing;
    QToolButton* btnImagensLayout;
    QLineEdit* edtTimeOutECF;
    QLineEdit* edtIntervaloECF;
    QCheckBox* chkMarketingAtivo;     // "S"/"N"
    QComboBox* cbxCFOPECF;            // CFOP_ECF among the CFOP rows
    QComboBox* cbxCFOPNF2;
    QLineEdit* edtIPServidor;
    QLineEdit* edtDescricaoSuprimento;
    QLineEdit* edtDescricaoSangria;
    QLineEdit* edtTEFTempoEspera;
    QLineEdit* edtTEFEsperaSTS;
    QLineEdit* edtTEFNumeroVias;
    QLineEdit* edtTEFTipoGP;
    // "DISCADO" or "DEDICADO"; the column holds two characters, so "DI" or "DE" is stored.
    QComboBox* cbxTipoTEF;
    QLineEdit* edtIPSitef;

    // ---- "Posição/Componentes"
    QComboBox* cbxResolucao;  // ID_ECF_RESOLUCAO by RESOLUCAO_TELA; its positions below
    QTableView* GridPosicao;

    // ---- "Formas/Pagamento"
    QTableView* GridTipoPagamento;
    QTableView* GridFormasECF;
    QPushButton* btnCarregaFormas;   // "Carrega formas de pagamento do ECF para o sistema"
    QPushButton* btnSalvaAlteracoes; // "Salva Alterações"
    QPushButton* btnFormasECF;       // "Formas Pagamentos ECF"
    QPushButton* btnSincroniza;      // "Sincroniza Formas pagamento"

    // ---- "Balança" (CONFIGURACAO_BALANCA)
    QComboBox* cbxTipoConfiguracaoBalanca;  // the label layouts (text)
    QComboBox* cbxBalanca;                  // position
    QComboBox* cbxPortaSerial;              // text
    QComboBox* cbxBaudRate;                 // text
    QComboBox* cbxDataBits;                 // the entry of the stored text
    QComboBox* cbxParity;                   // position
    QComboBox* cbxStopBits;                 // position
    QComboBox* cbxHandShaking;              // position
    QLineEdit* edtTimeOutBalanca;           // digits only

    // ---- "Diversos" (PARAMETROS_DIVERSOS, and PESQUISA_PARTE)
    QComboBox* cbxPesquisaSql;
    QComboBox* cbxCPFAbertura;
    QComboBox* cbxTipoIntegracao;
    QComboBox* cbxTimerIntegracao;
    QComboBox* cbxGaveta;
    QComboBox* cbxSinalInvertido;
    QSpinBox* spnQtdeParcelas;
    QComboBox* cbxImprimeParcela;
    QComboBox* cbxTecladoReduzido;
    QComboBox* cbxNotasManuais;
    QComboBox* cbxLeitorSerial;
    QComboBox* cbxPortaLeitor;   // text
    QComboBox* cbxBaudLeitor;    // text
    QLineEdit* edtSufixoLeitor;
    QLineEdit* edtIntervaloLeitura;
    QLineEdit* edtDataLeitor;
    QComboBox* cbxParityLeitor;
    QComboBox* cbxHandShakeLeitor;
    QComboBox* cbxStopLeitor;
    QComboBox* cbxUsarFila;
    QComboBox* cbxExcluirSufixo;
    QComboBox* cbxHardFlow;
    QComboBox* cbxSoftFlow;

    QPushButton* btnConfirma;       // "&Confirma (F12)"
    QPushButton* btnCancela;        // "Ca&ncela (ESC)"
    QPushButton* btnConfigConexoes; // "Con&fig. Conexões"

    // ---- handlers
    // The first tab; the scale and miscellaneous controls from CONFIGURACAO_BALANCA and
    // PARAMETROS_DIVERSOS (a missing field leaves its control as it is); "Pesquisa Sql"
    // from PESQUISA_PARTE. Run each time the screen is shown.
    void FormShow();
    // The screen in the colour of gConfiguracao.CorJanelasInternas (nothing when it
    // names no colour). Run when the screen becomes active.
    void FormActivate();
    // The packed texts of the controls: each field trimmed and followed by "|".
    // CONFIGURACAO_BALANCA: the scale's position, the first character of the label
    // layout, the positions of handshaking, parity and stop bits, the texts of data
    // bits, baud rate, port and time-out, the label layout.
    QString EmpacotaBalanca() const;
    // PARAMETROS_DIVERSOS, 22 fields: positions, the number of instalments, the
    // reader's texts (port, baud, suffix, interval, data bits) and its positions.
    QString EmpacotaDiversos() const;
    // Packs both texts into the row, applies the pending changes of the configuration
    // and of the positions (each in one transaction), exports the configuration
    // (TConfiguracaoController::IntegracaoConfiguracao) and closes. A database error
    // raises Exception and the screen stays open with the tables as stored. A resolution
    // chosen larger than the monitor stores nothing: the screen says so and stays open
    // on it.
    void btnConfirmaClick();
    // Refused with the message "Já foram efetuadas vendas ..." while payments are
    // stored (TTotalTipoPagamentoController::QuantidadeRegistroTabela 1 or more);
    // otherwise the payment types become the printer's payment methods (CODIGO its
    // index, GERA_PARCELAS "N", IMPRIME_VINCULADO "S" when it allows a linked
    // voucher), not yet stored.
    void btnCarregaFormasClick();
    // Applies the payment types to the database (one transaction) and reads them again.
    void btnSalvaAlteracoesClick();
    // Refills cdsFormasECF from the printer: Sincronizado "S" when a payment type of
    // the same description (any case) has the same code.
    void btnFormasECFClick();
    // After the confirmation question: each payment type takes the code of the
    // printer's method of its description (each method once); a type the printer
    // lacks is programmed on it (linked vouchers allowed when IMPRIME_VINCULADO is
    // "S"). Then the payment types are applied and cdsFormasECF refilled.
    void btnSincronizaClick();
    // The connection dialog, modally.
    void btnConfigConexoesClick();

protected:
    void showEvent(QShowEvent* Evento) override;
    void changeEvent(QEvent* Evento) override;
    // F12 confirms; Esc cancels.
    void keyPressEvent(QKeyEvent* Evento) override;

private:
    QWidget* CriaPrincipal();
    QWidget* CriaPosicao();
    QWidget* CriaFormasPagamento();
    QWidget* CriaBalanca();
    QWidget* CriaDiversos();

    // The configuration row's column, and a write into it (an empty text for an
    // integer column writes NULL). Nothing without a row.
    QVariant Campo(const char* Coluna) const;
    void GravaCampo(const char* Coluna, const QVariant& Valor);
    // Binds a control to a column: shows its value and writes what the operator changes.
    QLineEdit* CampoTexto(const char* Coluna, bool Inteiro = false);
    QComboBox* CampoLista(const char* Coluna, const QString& Sql, const char* Chave, const char* Texto);
    void PastaImagens(QLineEdit* Edit, const char* Coluna);
    // The resolution whose positions the grid shows.
    void FiltraPosicoes();
    // The resolution chosen fits the monitor; otherwise false, said and its box focused.
    bool ResolucaoCabe();
    // False (with a message, the refused port's field current) when a port field names a
    // file that is no print-output file of the program folder, or a serial or parallel
    // port that is no device.
    bool PortasValidas();
    // A payment type row marked for deletion.
    bool TipoExcluido(int Linha) const;
    void PreencheFormasECF();
};
