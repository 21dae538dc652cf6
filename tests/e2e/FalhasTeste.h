#pragma once

// The sale screen over a virtual printer whose cable can be pulled, for the tests of a
// till that loses its printer or its disk in the middle of a sale.
#include "CaixaTeste.h"
#include "DiaTeste.h"
#include "DialogosTeste.h"
#include "UEfetuaPagamento.h"
#include "ZIVoECFTipos.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// A virtual printer on a cable that can be pulled: unplugged, every command fails as a
// printer that does not answer; CortaApos names a command that the printer carries out
// before the cable goes (its reply is lost), CortaAntes one that never reaches it.
class TVirtualDesplugavel : public TZIVoECFVirtual {
public:
    bool Desligada = false;
    QString CortaApos, CortaAntes;
    int Vez = 1;  // the call of the command that the cut meets (1: the next one)
    // What the printer answers as the kind of its last document (the virtual printer
    // itself keeps no such record: docNenhum).
    TZIVoECFTipoDocumento UltimoDocumento = docNenhum;
    // A printer that refuses to cancel a coupon it closed (out of paper).
    bool RecusaCancelarFechado = false;
    // A printer that keeps the payments of its last coupon (the virtual printer itself
    // tells none).
    bool InformaPagamentos = false;
    // The next reads of the printer's state that get no answer (the cable stays).
    int EstadosSemResposta = 0;

protected:
    class TClasse : public TZIVoECFVirtualClass {
    public:
        explicit TClasse(TVirtualDesplugavel* Dono) : TZIVoECFVirtualClass(Dono), FDono(Dono) {}
        bool EmLinha(int) override { return !FDono->Desligada; }
        TZIVoECFEstado Estado() override
        {
            return Com("Estado", [&] {
                if (FDono->EstadosSemResposta > 0) {
                    --FDono->EstadosSemResposta;
                    throw EZIVoECFSemResposta(QStringLiteral("Erro ao enviar comandos para a Impressora Virtual "));
                }
                return TZIVoECFVirtualClass::Estado();
            });
        }
        double Subtotal() override { return Com("Subtotal", [&] { return TZIVoECFVirtualClass::Subtotal(); }); }
        double TotalPago() override { return Com("TotalPago", [&] { return TZIVoECFVirtualClass::TotalPago(); }); }
        QString NumCupom() override { return Com("NumCupom", [&] { return TZIVoECFVirtualClass::NumCupom(); }); }
        int NumUltItem() override { return Com("NumUltItem", [&] { return TZIVoECFVirtualClass::NumUltItem(); }); }
        TZIVoECFTipoDocumento TipoUltimoDocumento() override
        {
            return Com("TipoUltimoDocumento", [&] { return FDono->UltimoDocumento; });
        }
        std::optional<QList<std::pair<QString, double>>> PagamentosUltimoCupom() override
        {
            return Com("PagamentosUltimoCupom", [&]() -> std::optional<QList<std::pair<QString, double>>> {
                if (!FDono->InformaPagamentos || TZIVoECFVirtualClass::Estado() != estLivre)
                    return std::nullopt;
                QList<std::pair<QString, double>> pagamentos;
                // The change as the printer lists it: a negative amount.
                for (const auto* p : *Cupom()->Pagamentos())
                    pagamentos.append({(*FormasPagamento())[p->PosFPG]->Indice(),
                                       p->Observacao == QLatin1String("TROCO") ? -p->ValorPago : p->ValorPago});
                return pagamentos;
            });
        }
        void VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                       double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                       const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo,
                       int CodDepartamento) override
        {
            Com("VendeItem", [&] {
                TZIVoECFVirtualClass::VendeItem(Codigo, Descricao, AliquotaECF, Qtd, ValorUnitario,
                                                ValorDescontoAcrescimo, Unidade, TipoDescontoAcrescimo,
                                                DescontoAcrescimo, CodDepartamento);
                return 0;
            });
        }
        void SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape) override
        {
            Com("SubtotalizaCupom", [&] {
                TZIVoECFVirtualClass::SubtotalizaCupom(DescontoAcrescimo, MensagemRodape);
                return 0;
            });
        }
        void EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                             bool ImprimeVinculado, int CodMeioPagamento) override
        {
            Com("EfetuaPagamento", [&] {
                TZIVoECFVirtualClass::EfetuaPagamento(CodFormaPagto, Valor, Observacao, ImprimeVinculado,
                                                      CodMeioPagamento);
                return 0;
            });
        }
        void FechaCupom(const QByteArray& Observacao, int IndiceBMP) override
        {
            Com("FechaCupom", [&] {
                TZIVoECFVirtualClass::FechaCupom(Observacao, IndiceBMP);
                return 0;
            });
        }
        void CancelaCupom(int NumCOOCancelar) override
        {
            Com("CancelaCupom", [&] {
                if (FDono->RecusaCancelarFechado && TZIVoECFVirtualClass::Estado() == estLivre)
                    throw EZIVoECFErro(QStringLiteral("Impressora sem papel"));
                TZIVoECFVirtualClass::CancelaCupom(NumCOOCancelar);
                return 0;
            });
        }
        void CancelaItemVendido(int NumItem) override
        {
            Com("CancelaItemVendido", [&] {
                TZIVoECFVirtualClass::CancelaItemVendido(NumItem);
                return 0;
            });
        }

    private:
        // The command on the cable as it is now.
        template <class F>
        auto Com(const char* Nome, F&& Comando) -> decltype(Comando())
        {
            if (FDono->Desligada)
                throw EZIVoECFSemResposta(QStringLiteral("Erro ao enviar comandos para a Impressora Virtual "));
            const bool corta = Vez(FDono->CortaAntes, Nome);
            if (corta) {
                FDono->Desligada = true;
                throw EZIVoECFSemResposta(QStringLiteral("Erro ao enviar comandos para a Impressora Virtual "));
            }
            auto resultado = Comando();
            if (Vez(FDono->CortaApos, Nome)) {
                FDono->Desligada = true;
                throw EZIVoECFTimeOut(QStringLiteral("Impressora Virtual não está respondendo"));
            }
            return resultado;
        }
        // Whether this call of Nome is the one the cut waits for.
        bool Vez(QString& Corte, const char* Nome)
        {
            if (Corte != QLatin1String(Nome))
                return false;
            if (--FDono->Vez > 0)
                return false;
            Corte.clear();
            FDono->Vez = 1;
            return true;
        }
        TVirtualDesplugavel* FDono;
    };
    TZIVoECFVirtualClass* CriaECFVirtualClass() override { return new TClasse(this); }
};

// Scripted dialogs that run Acao on every message box before it is answered (the test
// plugs the cable back or frees the disk while a question waits).
class TDialogosComAcao : public TDialogosRoteiro {
public:
    using TDialogosRoteiro::Mensagem;
    std::function<void(const Dialogs::TMensagem&)> Acao;
    Dialogs::TResposta Mensagem(const Dialogs::TMensagem& M) override
    {
        if (Acao)
            Acao(M);
        return TDialogosRoteiro::Mensagem(M);
    }
};

// The sale screen with the pluggable printer in place of the fixture's virtual one and
// a sale of ARROZ 100,00 open.
class TesteFalhas : public TesteCaixa {
protected:
    void SetUp() override
    {
        TesteCaixa::SetUp();
        if (HasFatalFailure())
            return;
        ECF().Desativar();
        Impressora.SetECF(FDataModule->ZIVoECF.get());
        ECF().SetModelo(ecfECFVirtual);
        ECF().Ativar();
        Produto(1, "7891000100103", "ARROZ", "100");
        Produto(2, "7891000100110", "FEIJAO", "10");
        AbreMovimento();
    }
    TFCaixa& Venda()
    {
        TFCaixa& caixa = Inicia();
        Digita("7891000100103", true);
        EXPECT_EQ(gEstadoTerminal, 1);
        return caixa;
    }
    // The restarted program's screen: the printer component activated again and the
    // start-up checks, the resumption of an open sale among them.
    TFCaixa& Reinicia()
    {
        delete FCaixa;
        FCaixa = nullptr;
        gEstadoTerminal = 0;
        gListaVendaDetalhe.clear();
        gVendaCabecalho = TVendaCabecalhoVO();
        ECF().Desativar();
        return Inicia();
    }
    // One payment line of the payment screen: type, amount, "Sim".
    static void Paga(TFEfetuaPagamento& P, const QString& Tipo, const QString& Valor)
    {
        P.ComboTipoPagamento->setCurrentIndex(P.ComboTipoPagamento->findText(Tipo));
        P.EditValorPago->setText(Valor);
        P.EditValorPagoExit();
        P.botaoSimClick();
    }
    static void Ativa(TFEfetuaPagamento& P)
    {
        P.FormShow();
        P.FormActivate();
    }
    // The drawer banner after a finished sale, closed at once (see FimDoPagamento).
    static void Gaveta(TDialogosRoteiro& D) { FimDoPagamento(D); }
    // The payment screen's work as a scripted form: cash rows typed in this order.
    static std::function<int(QDialog&)> PagaEmDinheiro(const QStringList& Valores)
    {
        return [Valores](QDialog& f) {
            auto& p = dynamic_cast<TFEfetuaPagamento&>(f);
            Ativa(p);
            for (const QString& valor : Valores)
                Paga(p, "DINHEIRO", valor);
            return p.result();
        };
    }
    // The sale closed through the payment screen: cash rows typed in this order, then
    // the drawer banner.
    void Encerra(TFCaixa& Caixa, const QStringList& Valores)
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(PagaEmDinheiro(Valores), "TFEfetuaPagamento");
        Gaveta(dialogos);
        Caixa.IniciaEncerramentoVenda();
    }
    QStringList Vendas() { return Linhas("select ID, STATUS_VENDA, COO from ECF_VENDA_CABECALHO order by ID"); }
    QStringList Itens() { return Linhas("select ID_ECF_VENDA_CABECALHO, ITEM, ID_ECF_PRODUTO, CANCELADO from ECF_VENDA_DETALHE order by ID"); }
    QStringList Pagamentos() { return Linhas("select ID_ECF_VENDA_CABECALHO, VALOR, ESTORNO from ECF_TOTAL_TIPO_PGTO order by ID"); }
    // The coupon on the printer: state, items (code and quantity) and payments.
    QString NaImpressora()
    {
        TZIVoECFVirtualClass* c = Impressora.ECFVirtualClass();
        QStringList partes{QString::number(int(c->TZIVoECFVirtualClass::Estado())), c->TZIVoECFVirtualClass::NumCupom()};
        for (const auto* i : *c->Cupom()->Itens())
            partes << i->Codigo + " x" + QString::number(i->Qtd);
        for (const auto* p : *c->Cupom()->Pagamentos())
            partes << QString::number(p->ValorPago, 'f', 2) + p->Observacao;
        return partes.join('|');
    }

    TVirtualDesplugavel Impressora;
};
