#pragma once

#include "Aplicacao.h"
#include "Ambiente.h"
#include "BancoTeste.h"
#include "Caminhos.h"
#include "ChaveEADTeste.h"
#include "ClienteVO.h"
#include "ConfiguracaoVO.h"
#include "Currency.h"
#include "Globais.h"
#include "IniFile.h"
#include "MovimentoController.h"
#include "MovimentoVO.h"
#include "ProdutoVO.h"
#include "TabelaMemoria.h"
#include "UCaixa.h"
#include "UCargaPDV.h"
#include "UDataModule.h"
#include "UEfetuaPagamento.h"
#include "ULoginGerenteSupervisor.h"
#include "DialogosTeste.h"
#include "VendaVO.h"
#include "ZIVoECF.h"
#include "VendaTeste.h"
#include "ZIVoECFVirtual.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

// A virtual printer whose clock runs DiasAdiante days ahead of the program's.
class TVirtualAdiantado : public TZIVoECFVirtual {
public:
    int DiasAdiante = 0;
    // Time spent inside the printer's item and coupon-opening commands (the printer's
    // side of the device).
    qint64 NsNaImpressora = 0;
    // The lines of the management reports printed.
    QStringList LinhasRelatorio;
    // The top-ups and withdrawals asked of the printer: "SUPRIMENTO|obs|kind|method|value".
    QStringList NaoFiscais;
    // What the printer answers when asked whether the cash drawer is open.
    bool GavetaAberta = false;
    // A printer that does not count cancelled coupons (no CFC counter).
    bool SemContadorCFC = false;
    // The drawer-open commands received.
    int GavetasAbertas = 0;
    // A printer that does not charge what it is told: it sells items without their own
    // discount or surcharge, adds Sobretaxa to the subtotal's adjustment, and refuses the
    // next FechamentosRecusados closings of a coupon; it answers the next
    // FechamentosIgnorados closings without error and keeps the coupon open.
    bool SemDescontoNoItem = false;
    double Sobretaxa = 0;
    int FechamentosRecusados = 0;
    int FechamentosIgnorados = 0;
    // A printer that does not answer: its serial, counters and grand total raise.
    bool SemResposta = false;
    // A printer that keeps its last Z only: its data (that day's, the gross sale
    // VendaBrutaUltimaZ) is told for the Z counter; no other Z.
    std::optional<QDate> DiaUltimaReducaoZ;
    double VendaBrutaUltimaZ = 0;

protected:
    class TClasse : public TZIVoECFVirtualClass {
    public:
        TClasse(TVirtualAdiantado* Dono) : TZIVoECFVirtualClass(Dono), FDono(Dono) {}
        QDateTime DataHora() override { return TZIVoECFVirtualClass::DataHora().addDays(FDono->DiasAdiante); }
        void VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                       double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                       const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo,
                       int CodDepartamento) override
        {
            QElapsedTimer r;
            r.start();
            TZIVoECFVirtualClass::VendeItem(Codigo, Descricao, AliquotaECF, Qtd, ValorUnitario,
                                            FDono->SemDescontoNoItem ? 0 : ValorDescontoAcrescimo, Unidade,
                                            TipoDescontoAcrescimo, DescontoAcrescimo, CodDepartamento);
            FDono->NsNaImpressora += r.nsecsElapsed();
        }
        void SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape) override
        {
            TZIVoECFVirtualClass::SubtotalizaCupom(DescontoAcrescimo + FDono->Sobretaxa, MensagemRodape);
        }
        void FechaCupom(const QByteArray& Observacao, int IndiceBMP) override
        {
            if (FDono->FechamentosRecusados > 0) {
                --FDono->FechamentosRecusados;
                throw EZIVoECFErro(QStringLiteral("Cupom não pode ser fechado"));
            }
            if (FDono->FechamentosIgnorados > 0) {
                --FDono->FechamentosIgnorados;
                return;
            }
            TZIVoECFVirtualClass::FechaCupom(Observacao, IndiceBMP);
        }
        void AbreCupom() override
        {
            QElapsedTimer r;
            r.start();
            TZIVoECFVirtualClass::AbreCupom();
            FDono->NsNaImpressora += r.nsecsElapsed();
        }
        QString NumCFC() override { return FDono->SemContadorCFC ? QString() : TZIVoECFVirtualClass::NumCFC(); }
        QString NumSerie() override { return Responde([this] { return TZIVoECFVirtualClass::NumSerie(); }); }
        QString NumCRZ() override { return Responde([this] { return TZIVoECFVirtualClass::NumCRZ(); }); }
        QString NumCupom() override { return Responde([this] { return TZIVoECFVirtualClass::NumCupom(); }); }
        QString DadosUltimaReducaoZ() override
        {
            if (!FDono->DiaUltimaReducaoZ)
                return TZIVoECFVirtualClass::DadosUltimaReducaoZ();
            PrepararDadosReducaoZ();
            TZIVoECFDadosRZ& z = *DadosReducaoZClass();
            z.CRZ = NumCRZ().toInt();
            z.COO = NumCupom().toInt();
            z.CRO = 1;
            z.SetDataDoMovimento(*FDono->DiaUltimaReducaoZ);
            z.DataHoraEmissao = QDateTime(*FDono->DiaUltimaReducaoZ, QTime(22, 0));
            z.ValorGrandeTotal = GrandeTotal();
            z.ValorVendaBruta = FDono->VendaBrutaUltimaZ;
            z.NumeroCOOInicial = QString::number(z.COO).rightJustified(6, u'0');
            z.CalculaValoresVirtuais();
            return z.MontaDadosReducaoZ();
        }
        template <class F>
        QString Responde(F&& Leitura)
        {
            if (FDono->SemResposta)
                throw EZIVoECFSemResposta(QStringLiteral("Impressora Virtual não está em linha"));
            return Leitura();
        }
        void LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP) override
        {
            FDono->LinhasRelatorio << QString::fromLatin1(Linha);
            TZIVoECFVirtualClass::LinhaRelatorioGerencial(Linha, IndiceBMP);
        }
        void Suprimento(double Valor, const QByteArray& Obs, const QString& DescricaoCNF, const QString& DescricaoFPG,
                        int IndiceBMP) override
        {
            FDono->NaoFiscais << QStringList{"SUPRIMENTO", QString::fromLatin1(Obs), DescricaoCNF, DescricaoFPG,
                                             QString::number(Valor, 'f', 2)}
                                     .join('|');
            // The printer makes a top-up as a withdrawal's receipt of another kind.
            FSuprimento = true;
            struct TFim {
                bool& Flag;
                ~TFim() { Flag = false; }
            } fim{FSuprimento};
            TZIVoECFVirtualClass::Suprimento(Valor, Obs, DescricaoCNF, DescricaoFPG, IndiceBMP);
        }
        void Sangria(double Valor, const QByteArray& Obs, const QString& DescricaoCNF, const QString& DescricaoFPG,
                     int IndiceBMP) override
        {
            if (!FSuprimento)
                FDono->NaoFiscais << QStringList{"SANGRIA", QString::fromLatin1(Obs), DescricaoCNF, DescricaoFPG,
                                             QString::number(Valor, 'f', 2)}
                                     .join('|');
            TZIVoECFVirtualClass::Sangria(Valor, Obs, DescricaoCNF, DescricaoFPG, IndiceBMP);
        }
        bool GavetaAberta() override { return FDono->GavetaAberta; }
        // The virtual printer has no drawer: the command is only counted.
        void AbreGaveta() override { ++FDono->GavetasAbertas; }
        TVirtualAdiantado* FDono;
        bool FSuprimento = false;
    };
    TZIVoECFVirtualClass* CriaECFVirtualClass() override { return new TClasse(this); }
};

// The sale's globals back to those of a program just started.
inline void LimpaGlobaisDaVenda()
{
    gEstadoTerminal = 0;
    gMovimento = TMovimentoVO();
    gIdOperador = gIdCaixa = gIdMovimento = 0;
    gCliente.reset();
    gListaVendaDetalhe.clear();
    gVendaCabecalho = TVendaCabecalhoVO();
    gUsaDescontoCarregado = 0;
    gMensagemStatus.clear();
}

// The sale screen over a local database with the starter rows (configuration, company,
// operator GERENTE, shift, units), whose fiscal printer is the virtual one: serial
// "BE0123", the default rates plus 18 % 'T' at index 07, DINHEIRO, the counters set so
// that the next coupon is COO 1234, CCF 567. Operator login off, sales without stock
// allowed; the legal-file signer has a test key and the authenticated-files list is
// written silently (SS "SIM"). The screen is created by Inicia (creation and the
// start-up checks).
class TesteCaixa : public TesteConsultas {
    TChaveEADTeste ChaveEAD;

protected:
    bool ComCarga() const override { return true; }
    void SetUp() override
    {
        TesteBanco::SetUp();
        if (HasFatalFailure())
            return;
        FDataModule = new TFDataModule;
        FDataModule->BancoPAF = BancoDados::NomeDoTipo(Tipo());
        LimpaGlobaisDaVenda();
        Executa("update ECF_IMPRESSORA set SERIE = 'BE0123', MODELO_ZIVO = 'ecfECFVirtual' where ID = 1");
        Executa("update ECF_CONFIGURACAO set PORTA_ECF = 'VIRTUAL', DESABILITAR_LOGIN = 'SIM', "
                "VENDA_ESTOQUE_ZERADO = 'SIM', CONFIGURACAO_BALANCA = '0|2|0|0|0|8|4800|COM1|2000|2CCCCCCPPPPPD|'");
        // The authenticated-files list of the screen's creation written silently.
        Executa("update ECF_CONFIGURACAO set SS = 'SIM'");

        TesteAmbiente::Apaga(Estado());
        // The payment rows another test's sale left noted for its coupon.
        TesteAmbiente::Apaga(PastaPrograma() + "PagamentosNaImpressora.txt");
        {
            TIniFile ini(Estado());
            ini.WriteInteger("Variaveis", "Estado", estLivre);
            ini.WriteInteger("Variaveis", "NumCupom", 1233);
            ini.WriteInteger("Variaveis", "NumCCF", 566);
        }
        Virtual.SetECF(FDataModule->ZIVoECF.get());
        TZIVoECF& ecf = ECF();
        ecf.SetModelo(ecfECFVirtual);
        ecf.SetPorta("VIRTUAL");
        ecf.Ativar();
        ecf.ProgramaAliquota(18, u'T');
        QString dinheiro = "DINHEIRO";
        ecf.ProgramaFormaPagamento(dinheiro, true);
    }
    void TearDown() override
    {
        delete FCaixa;
        TAplicacao::InstalaTratador({});
        gEstadoTerminal = 0;
        gCliente.reset();
        delete FDataModule;
        FDataModule = nullptr;
        TesteAmbiente::Apaga(Estado());
        // The back-office closes a test left noted are not the next test's.
        TesteAmbiente::Apaga(PastaPrograma() + "DocumentosVendidos.ini");
        // Nor the merge's trace it left.
        TesteAmbiente::Apaga(PastaPrograma() + "MesclaEmCurso.ini");
        TesteBanco::TearDown();
    }
    static QString Estado() { return PastaPrograma() + "zivoecf001.ini"; }
    TZIVoECF& ECF() { return *FDataModule->ZIVoECF; }

    // Creates the screen and runs its start-up checks (Timer2's tick).
    TFCaixa& Inicia()
    {
        delete FCaixa;
        FCaixa = new TFCaixa;
        FCaixa->FormCreate();
        FCaixa->Timer2Timer();
        return *FCaixa;
    }
    // Opens a cash movement of operator GERENTE.
    int AbreMovimento()
    {
        TMovimentoVO m;
        m.IdEmpresa = 1;
        m.IdTurno = 1;
        m.IdImpressora = 1;
        m.IdOperador = 1;
        m.IdCaixa = 1;
        m.DataAbertura = "15/03/2024";
        m.HoraAbertura = "08:00:00";
        m.Status = "A";
        m.Sincronizado = "N";
        const std::optional<TMovimentoVO> aberto = TMovimentoController::IniciaMovimento(m);
        return aberto ? aberto->Id : 0;
    }
    // A product of unit Unidade (1 KG, 2 UN) with the printer's 18 % rate.
    void Produto(int Id, const QString& GTIN, const QString& Descricao, const QString& Preco, double Estoque = 100,
                 int Unidade = 2, const QString& ECFICMS = "18")
    {
        Executa("INSERT INTO PRODUTO (ID, ID_UNIDADE_PRODUTO, GTIN, CODIGO_INTERNO, NOME, DESCRICAO, DESCRICAO_PDV, "
                "VALOR_VENDA, QTD_ESTOQUE, QTD_ESTOQUE_ANTERIOR, ESTOQUE_MIN, ESTOQUE_MAX, IAT, IPPT, NCM, TIPO_ITEM_SPED, "
                "DATA_ESTOQUE, TAXA_IPI, TAXA_ISSQN, TAXA_PIS, TAXA_COFINS, TAXA_ICMS, CST, CFOPV, CSOSN, "
                "TOTALIZADOR_PARCIAL, ECF_ICMS_ST, CODIGO_BALANCA, PAF_P_ST, IMPOSTO, IMPOSTO_ESTADUAL, HASH_TRIPA, "
                "HASH_INCREMENTO, HASH, CNPJ, PROMO, PROMOCAO, APARTIR, ATE, ACIMA, PRAZO) VALUES (?, ?, ?, '', ?, ?, ?, "
                "?, ?, 0, 0, 1000, 'A', 'T', '21069090', '00', NULL, 0, 0, 0, 0, 18, '000', '5102', '', '07T1800', "
                "?, 0, 'T', 0, 0, '', 0, '', '11222333000181', 'N', 0, NULL, NULL, 0, 'N')",
                {Id, Unidade, GTIN, Descricao, Descricao, Descricao, Preco, Estoque, ECFICMS});
    }

    // Keys typed into the code field, one press each; Enter at the end when asked.
    void Digita(const QString& Texto, bool Enter = false)
    {
        for (QChar c : Texto) {
            QKeyEvent tecla(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(FCaixa->editCodigo, &tecla);
        }
        if (Enter) {
            QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCoreApplication::sendEvent(FCaixa->editCodigo, &tecla);
        }
    }
    // The last N lines of the tape.
    QStringList Fita(int N)
    {
        QStringList linhas;
        for (int i = qMax(0, FCaixa->Bobina->count() - N); i < FCaixa->Bobina->count(); ++i)
            linhas << FCaixa->Bobina->item(i)->text();
        return linhas;
    }
    TZIVoECFVirtualClassCupom* Cupom() { return Virtual.ECFVirtualClass()->Cupom(); }
    // The open sale closed (F7) and paid with Valor in cash on the payment screen, the
    // drawer banner closed.
    void PagaEmDinheiro(const QString& Valor)
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(
            [Valor](QDialog& D) {
                auto& p = dynamic_cast<TFEfetuaPagamento&>(D);
                p.FormShow();
                p.FormActivate();
                p.ComboTipoPagamento->setCurrentIndex(p.ComboTipoPagamento->findText("DINHEIRO"));
                p.EditValorPago->setText(Valor);
                p.EditValorPagoExit();
                p.botaoSimClick();
                return p.result();
            },
            "TFEfetuaPagamento");
        dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFFechaEfetuaPagamento");
        FCaixa->IniciaEncerramentoVenda();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }


    TVirtualAdiantado Virtual;
};

// The manager's login form (TDialogosRoteiro::Form, class "TFLoginGerenteSupervisor")
// accepted as a manager's.
inline std::function<int(QDialog&)> LoginDeGerente()
{
    return [](QDialog& D) {
        auto& login = static_cast<TFLoginGerenteSupervisor&>(D);
        login.LoginOK = true;
        login.GerenteOuSupervisor = "G";
        return int(QDialog::Accepted);
    };
}

// The dialogs of a printer of serial Serie refused as another printer than the till's
// (of serial Antiga) and registered by a manager as the till's new printer.
inline void RoteiroNovaImpressora(TDialogosRoteiro& Dialogos, const QString& Serie, const QString& Antiga)
{
    Dialogos
        .Mensagem(Dialogs::mrOk,
                  QString::fromUtf8("A impressora fiscal conectada (série %1) não é a impressora deste caixa (série %2).\r"
                                    "O caixa fica somente para consulta: nada é vendido nesta impressora até que um "
                                    "gerente a registre como nova impressora do caixa.")
                      .arg(Serie, Antiga))
        .Mensagem(Dialogs::mrYes, QString::fromUtf8("Registrar a impressora fiscal de série %1 como a nova impressora deste "
                                                    "caixa?\rÉ necessário o login de um gerente.")
                                      .arg(Serie))
        .Form(LoginDeGerente(), "TFLoginGerenteSupervisor")
        .Mensagem(Dialogs::mrOk,
                  QString::fromUtf8("Impressora fiscal de série %1 registrada como a impressora deste caixa.").arg(Serie));
}

// A scripted-dialogs step (TDialogosRoteiro::Form, class "TFCargaPDV") for the back-office
// export job form the sale screen opens: "file|kind" goes to Exportados and the form
// closes without running its job.
inline std::function<int(QDialog&)> RegistraExportacao(QStringList& Exportados)
{
    return [&Exportados](QDialog& D) {
        const auto& carga = dynamic_cast<const TFCargaPDV&>(D);
        Exportados << carga.NomeArquivo + u'|' + QString::number(carga.Tipo);
        return int(QDialog::Accepted);
    };
}
