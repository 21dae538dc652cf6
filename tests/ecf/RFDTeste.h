#pragma once

// What the RFD tests share: the recording driver as a Bematech (no detail memory, RFD
// identifier "BE") with a serial number, counters that move as documents are opened, the
// printer's tables, the component linked to an RFD whose top folder is the test's own,
// and the shell for the outside checks (awk, iconv, openssl, python3-crcmod).

#include "Ambiente.h"
#include "ECFGravador.h"
#include "Formatacao.h"
#include "Textos.h"
#include "ZIVoECF.h"
#include "ZIVoRFD.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace RFDTeste {

inline const QString Serie = QStringLiteral("BE091110100011222333");
// The serial folder of Serie: its last 11 characters as "8.3".
inline const QString PastaSerie = QStringLiteral("00011222.333");

using TesteAmbiente::Sh;

// The message of the exception E that Acao raises; "<nenhuma>" when it raises none.
template <class E = Exception, class F>
QString Falha(F&& Acao)
{
    try {
        Acao();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("<nenhuma>");
}

// A file's lines without their CR LF.
inline QList<QByteArray> Linhas(const QString& Arquivo)
{
    QList<QByteArray> r = TesteAmbiente::LeArquivo(Arquivo).split('\n');
    if (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    for (QByteArray& l : r)
        if (l.endsWith('\r'))
            l.chop(1);
    return r;
}

}  // namespace RFDTeste

class RFDFixture : public ::testing::Test {
protected:
    TRegistroGravador Registro{ecfBematech};
    std::unique_ptr<TZIVoECF> Ecf;
    std::unique_ptr<TZIVoRFD> Rfd;
    TECFGravador* G = nullptr;
    QString Pasta;  // DirRFD
    int COO = 100, CCF = 50, GNF = 20, GRG = 3, CDC = 2, CRZ = 7;

    void SetUp() override
    {
        const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
        Pasta = TesteAmbiente::PastaTemporaria() + u'/' + QString::fromLatin1(t->test_suite_name()) + u'_' +
                QString::fromLatin1(t->name());
        TesteAmbiente::Apaga(Pasta);
        Cria();
    }

    // The printer component on the recording driver and the RFD linked to it (inactive).
    void Cria()
    {
        Ecf = std::make_unique<TZIVoECF>();
        Ecf->SetModelo(ecfBematech);
        G = &Gravador(*Ecf);
        Ecf->SetPaginaDeCodigo(850);
        G->Responde(QStringLiteral("NumSerie"), RFDTeste::Serie)
            .Responde(QStringLiteral("CNPJ"), QStringLiteral("12.345.678/0001-95"))
            .Responde(QStringLiteral("IE"), QStringLiteral("123.456.789"))
            .Responde(QStringLiteral("NumCRO"), QStringLiteral("0001"))
            .Responde(QStringLiteral("NumECF"), QStringLiteral("001"))
            .Responde(QStringLiteral("NumVersao"), QStringLiteral("01.00.01"))
            .Responde(QStringLiteral("DataMovimento"), QDateTime(QDate(2024, 3, 15), QTime(0, 0)))
            .Responde(QStringLiteral("Estado"), int(estLivre))
            .Responde(QStringLiteral("Arredonda"), false)
            .Tabela(QStringLiteral("Aliquotas"), {QStringLiteral("1|01|17|T|0|"), QStringLiteral("2|02|7|T|0|")})
            .Tabela(QStringLiteral("FormasPagamento"), {QStringLiteral("01|DINHEIRO|0|0|30/12/1899 00:00:00||"),
                                                        QStringLiteral("02|CARTAO|-1|0|30/12/1899 00:00:00||")})
            .Tabela(QStringLiteral("ComprovantesNaoFiscais"),
                    {QStringLiteral("03|SANGRIA|0|01|0|0|"), QStringLiteral("04|SUPRIMENTO|0|01|0|0|")});
        // The counters move as the printer opens documents.
        G->Ao(QStringLiteral("AbreCupom"), [this] {
            ++COO;
            ++CCF;
            Contadores();
        });
        G->Ao(QStringLiteral("AbreNaoFiscal"), [this] {
            ++COO;
            ++GNF;
            Contadores();
        });
        G->Ao(QStringLiteral("AbreRelatorioGerencial"), [this] {
            ++COO;
            ++GNF;
            ++GRG;
            Contadores();
        });
        Contadores();
        Ecf->CarregaAliquotas();
        Ecf->CarregaFormasPagamento();
        Ecf->CarregaComprovantesNaoFiscais();

        Rfd = std::make_unique<TZIVoRFD>();
        Rfd->SetDirRFD(Pasta);
        Rfd->SetSH_RazaoSocial(QStringLiteral("SOFTWARE DA CASA LTDA"));
        Rfd->SetSH_CNPJ(QStringLiteral("11.222.333/0001-81"));
        Rfd->SetSH_IE(QStringLiteral("ISENTO"));
        Rfd->SetSH_IM(QStringLiteral("98765"));
        Rfd->SetSH_NomeAplicativo(QStringLiteral("PDV"));
        Rfd->SetSH_VersaoAplicativo(QStringLiteral("1.0.0"));
        Rfd->SetSH_NumeroAplicativo(QStringLiteral("1"));
        Rfd->SetSH_COO(QStringLiteral("42"));
        Rfd->SetSH_Linha1(QStringLiteral("LINHA 1"));
        Rfd->SetSH_Linha2(QStringLiteral("LINHA 2"));
        Ecf->SetRFD(Rfd.get());
    }

    void Contadores()
    {
        G->Responde(QStringLiteral("NumCupom"), ZerosEsquerda(COO, 6))
            .Responde(QStringLiteral("NumCCF"), ZerosEsquerda(CCF, 6))
            .Responde(QStringLiteral("NumGNF"), ZerosEsquerda(GNF, 6))
            .Responde(QStringLiteral("NumGRG"), ZerosEsquerda(GRG, 6))
            .Responde(QStringLiteral("NumCDC"), ZerosEsquerda(CDC, 4))
            .Responde(QStringLiteral("NumCRZ"), ZerosEsquerda(CRZ, 4));
    }

    QString DirECF() const { return Pasta + u'/' + RFDTeste::PastaSerie; }
    QString Log(const char* Nome) const { return DirECF() + QStringLiteral("/log/") + QLatin1String(Nome); }

    // A state file a person completed: the printer's code BE5 (MP-20 FI DUAL ECF-IF).
    void GravaINICompleto()
    {
        TesteAmbiente::EscreveArquivo(DirECF() + QStringLiteral("/ZIVoRFD.ini"),
                                      "[ECF]\r\nDiaMov=20240315\r\nCROAtual=1\r\nRFDID=BE5 \r\n"
                                      "VersaoAtoCotepe=PC5207 01.00.00\r\nDataHoraSwBasico=20230102030405\r\n"
                                      "[CONTRIBUINTE]\r\nNome=MERCADO BOA VISTA LTDA \r\nCNPJ=12345678000195 \r\n"
                                      "IE=123456789 \r\nEndereco=RUA DAS FLORES, 100 \r\nNumUsuario=1\r\n"
                                      "DataHoraCadastro=20230110080000\r\nCROCadastro=1\r\nGTCadastro=0\r\n");
    }

    // A coupon with one item of Valor paid in cash.
    void Cupom(const QString& Descricao, double Valor)
    {
        Ecf->AbreCupom();
        Ecf->VendeItem(QStringLiteral("1"), Descricao, QStringLiteral("17"), 1, Valor);
        G->Responde(QStringLiteral("Subtotal"), Valor);
        Ecf->SubtotalizaCupom(0);
        Ecf->EfetuaPagamento(QStringLiteral("01"), Valor);
        Ecf->FechaCupom();
    }
};
