// The VFP-e messages: the command XML of the four requests, the amount of the sale
// for the one validator key that takes it with a comma, the answers read, and the four
// operations through the fake integrator.
#include "Ambiente.h"
#include "Exception.h"
#include "IntegradorFalso.h"
#include "UtilDFe.h"
#include "VFPe.h"
#include "VFPeW.h"
#include "ZIVoIntegrador.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Not the key registered for comma amounts, so a sale of 12.5 sent under it is expected as 12.50,
// with a point and two decimals.
const QString ChaveComum = "25CFE38D-3B92-46C0-91CA-CFF751A82D3D";
// Takes the comma only while CamposVaziosEValorTotalVenda has it registered. Its letters matter:
// lowered to small letters it becomes a different text, which one of the cases there relies on.
const QString ChaveVirgula = "3A5C8E2B-1F7D-4B9A-8C6E-0D2F4A6B8C1E";

// Trimming drops white space around the stored XML, such as a final line break, so the rest can be
// compared byte for byte with what AsXMLString returns. PDV_DFE_GOLDEN_DIR has to be a string
// literal, because it is joined to the slash at compile time.
QByteArray Golden(const QString& Nome)
{
    return TesteAmbiente::LeArquivo(QStringLiteral(PDV_DFE_GOLDEN_DIR "/") + Nome).trimmed();
}

// The base request of four tests. Its values are tied to VFPeEnviarPagamento.xml, so a change here
// needs the same change in that file; tests that want another key or amount change their own copy.
TEnviarPagamento Pagamento()
{
    TEnviarPagamento p;
    p.Identificador = 123;
    p.ChaveAcessoValidador = ChaveComum;
    p.ChaveRequisicao = "26359854-5698-1365-9856-965478231456";
    p.Estabelecimento = "10";
    p.SerialPOS = "ABC123";
    p.CNPJ = "11222333000181";
    p.IcmsBase = 0.23;
    p.ValorTotalVenda = 1530;
    p.HabilitarMultiplosPagamentos = true;
    p.HabilitarControleAntiFraude = false;
    p.CodigoMoeda = "BRL";
    p.EmitirCupomNFCE = false;
    // The ampersand is reserved in XML and the ã is outside ASCII, so the comparison with the
    // stored command also covers how such characters are written.
    p.OrigemPagamento = QString::fromUtf8("Mesa 1 & Balcão");
    return p;
}

TEST(VFPe, ComandosDasQuatroRequisicoes)
{
    EXPECT_EQ(Pagamento().AsXMLString(), Golden("VFPeEnviarPagamento.xml"));

    TStatusPagamento s;
    s.Identificador = 124;
    s.ChaveAcessoValidador = ChaveComum;
    s.CodigoAutorizacao = "20551";
    s.Bin = "123456";
    s.DonoCartao = "TESTE";
    s.DataExpiracao = "01/01";
    s.InstituicaoFinanceira = "STONE";
    s.Parcelas = 1;
    s.CodigoPagamento = "12846";
    s.ValorPagamento = 1530;
    s.IDFila = 1674068;
    s.Tipo = "1";
    s.UltimosQuatroDigitos = 1234;
    EXPECT_EQ(s.AsXMLString(), Golden("VFPeEnviarStatusPagamento.xml"));

    TVerificarStatusValidador v;
    v.Identificador = 125;
    v.ChaveAcessoValidador = ChaveComum;
    v.IDFila = 1674068;
    v.CNPJ = "11222333000181";
    EXPECT_EQ(v.AsXMLString(), Golden("VFPeVerificarStatusValidador.xml"));

    TRespostaFiscal r;
    r.Identificador = 126;
    r.ChaveAcessoValidador = ChaveComum;
    r.IDFila = 1674068;
    r.ChaveAcesso = "CFe35170408723218000186599000113100000279731880";
    r.Nsu = "1674068";
    r.NumerodeAprovacao = "1234";
    r.Bandeira = "VISA";
    r.Adquirente = "STONE";
    r.CNPJ = "11222333000181";
    // The value brings its own CDATA markers, so the stored command also fixes how text that
    // already looks like markup is written.
    r.ImpressaoFiscal = "<![CDATA[texto]]>";
    r.NumeroDocumento = "1674068";
    EXPECT_EQ(r.AsXMLString(), Golden("VFPeRespostaFiscal.xml"));
}

TEST(VFPe, CamposVaziosEValorTotalVenda)
{
    // An empty request: empty texts in short form, integers 0, amounts 0.00.
    TVerificarStatusValidador v;
    // The whole text is compared, which fixes the order of the parameters, the place of the
    // constructor's key before the method's own parameters, and the lack of line breaks between
    // elements.
    EXPECT_EQ(v.AsXMLString(),
              "<Integrador><Identificador><Valor>0</Valor></Identificador><Componente Nome=\"VFP-e\">"
              "<Metodo Nome=\"VerificarStatusValidador\"><Construtor><Parametros><Parametro>"
              "<Nome>chaveAcessoValidador</Nome><Valor/></Parametro></Parametros></Construtor><Parametros>"
              "<Parametro><Nome>idFila</Nome><Valor>0</Valor></Parametro>"
              "<Parametro><Nome>cnpj</Nome><Valor/></Parametro></Parametros></Metodo></Componente></Integrador>");
    EXPECT_TRUE(TStatusPagamento().AsXMLString().contains(
        "<Parametro><Nome>ValorPagamento</Nome><Valor>0.00</Valor></Parametro>"));

    // The registered key lives outside the request objects and would outlast this test, so it is
    // cleared again once the cases have run.
    DefineChaveValidadorValorComVirgula(ChaveVirgula);
    struct Caso {
        QString Chave;
        double Valor;
        QByteArray Texto;
    };
    // The common key pads to two decimals: 100 gives 100.00. The comma key writes just the digits
    // needed: 12.5 gives 12,5, 100 gives 100 with no separator, and 1234.56 gives 1234,56 with no
    // thousands mark.
    const Caso casos[] = {
        {ChaveComum, 12.5, "12.50"},   {ChaveVirgula, 12.5, "12,5"},         {ChaveVirgula, 100, "100"},
        {ChaveComum, 100, "100.00"},   {ChaveVirgula.toLower(), 12.5, "12.50"},  // the exact text only
        {ChaveVirgula, 1234.56, "1234,56"},
    };
    for (const Caso& c : casos) {
        TEnviarPagamento p = Pagamento();
        p.ChaveAcessoValidador = c.Chave;
        p.ValorTotalVenda = c.Valor;
        // The parameter's name is part of the searched text, so another amount in the command,
        // such as IcmsBase, cannot satisfy the check.
        EXPECT_TRUE(p.AsXMLString().contains("<Nome>ValorTotalVenda</Nome><Valor>" + c.Texto + "</Valor>"))
            << c.Chave.toStdString() << " " << c.Valor;
    }
    // With no key registered, a request without a key would equal the registered value. The pair
    // must not count as a match, so 12.5 still comes out as 12.50.
    DefineChaveValidadorValorComVirgula(QString());
    TEnviarPagamento p = Pagamento();
    p.ChaveAcessoValidador = QString();
    p.ValorTotalVenda = 12.5;
    EXPECT_TRUE(p.AsXMLString().contains("<Valor>12.50</Valor>"));
}

TEST(VFPe, PagamentoLidoDeVoltaEClear)
{
    TEnviarPagamento p = Pagamento();
    // The fields are read from plain elements named after them, not from the Nome and Valor pairs
    // that AsXMLString writes, so this is no round trip of the command. IcmsBase comes with a
    // point and ValorTotalVenda with a comma, and both must be read as decimals.
    p.SetAsXMLString("<x><identificador>77</identificador><chaveAcessoValidador>K</chaveAcessoValidador>"
                     "<chaveRequisicao>R</chaveRequisicao><Estabelecimento>E</Estabelecimento><CNPJ>C</CNPJ>"
                     "<SerialPOS>S</SerialPOS><IcmsBase>1.25</IcmsBase><ValorTotalVenda>10,50</ValorTotalVenda></x>");
    EXPECT_EQ(p.Identificador, 77);
    EXPECT_EQ(p.ChaveAcessoValidador, "K");
    EXPECT_EQ(p.ChaveRequisicao, "R");
    EXPECT_EQ(p.Estabelecimento, "E");
    EXPECT_EQ(p.CNPJ, "C");
    EXPECT_EQ(p.SerialPOS, "S");
    EXPECT_DOUBLE_EQ(p.IcmsBase, 1.25);
    EXPECT_DOUBLE_EQ(p.ValorTotalVenda, 10.5);
    // Clear keeps the switches, the currency and the origin.
    EXPECT_TRUE(p.HabilitarMultiplosPagamentos);
    EXPECT_EQ(p.CodigoMoeda, "BRL");
    // The identifier has no default when read: a word in its place and a missing element both
    // raise EConvertError.
    EXPECT_THROW(p.SetAsXMLString("<x><identificador>sete</identificador></x>"), EConvertError);
    EXPECT_THROW(p.SetAsXMLString("<x/>"), EConvertError);
}

TEST(VFPe, RespostasLidas)
{
    TRespostaPagamento pagamento;
    // The 5 and the AP handed to Resposta come back in IntegradorResposta, so one SetXML call must
    // fill both the integrator's part and the payment fields.
    pagamento.SetXML(IntegradorFalso::Resposta(
        5, "<IDPagamento>4211</IDPagamento><Mensagem>OK</Mensagem><StatusPagamento>Aprovado</StatusPagamento>"
           "<retorno>feito</retorno>",
        "AP", false));
    EXPECT_EQ(pagamento.IDPagamento, 4211);
    EXPECT_EQ(pagamento.Mensagem, "OK");
    EXPECT_EQ(pagamento.StatusPagamento, "Aprovado");
    EXPECT_EQ(pagamento.Retorno, "feito");
    EXPECT_EQ(pagamento.IntegradorResposta.Identificador, 5);
    EXPECT_EQ(pagamento.IntegradorResposta.Codigo, "AP");

    // Plain text without "retorno" or "Integrador" stays whole.
    TRespostaStatusPagamento status;
    status.SetXML("Pagamento 1674068 registrado");
    EXPECT_EQ(status.Retorno, "Pagamento 1674068 registrado");
    EXPECT_EQ(status.IntegradorResposta.Codigo, "");
    // The object is read a second time on purpose: the text kept whole by the first reading must
    // give way to the content of the element.
    status.SetXML(IntegradorFalso::Resposta(6, "<retorno>registrado</retorno>", "AP", false));
    EXPECT_EQ(status.Retorno, "registrado");
    EXPECT_EQ(status.IntegradorResposta.Identificador, 6);

    TRetornoRespostaFiscal fiscal;
    // The element is found whatever the case of its name, giving 99; text without it is taken
    // whole, giving 918.
    fiscal.SetXML("<RETORNO>99</RETORNO>");
    EXPECT_EQ(fiscal.IdRespostaFiscal, "99");
    fiscal.SetXML("918");
    EXPECT_EQ(fiscal.IdRespostaFiscal, "918");

    TRespostaVerificarStatusValidador v;
    v.SetXML("<r><CodigoAutorizacao>20551</CodigoAutorizacao><Bin>123456</Bin><DonoCartao>TESTE</DonoCartao>"
             "<DataExpiracao>01/01</DataExpiracao><InstituicaoFinanceira>STONE</InstituicaoFinanceira>"
             "<Parcelas>3</Parcelas><UltimosQuatroDigitos>1234</UltimosQuatroDigitos>"
             "<CodigoPagamento>12846</CodigoPagamento><ValorPagamento>1530.45</ValorPagamento>"
             "<idFila>1674068</idFila><Tipo>1</Tipo></r>");
    EXPECT_EQ(v.CodigoAutorizacao, "20551");
    EXPECT_EQ(v.Bin, "123456");
    EXPECT_EQ(v.DonoCartao, "TESTE");
    EXPECT_EQ(v.DataExpiracao, "01/01");
    EXPECT_EQ(v.InstituicaoFinanceira, "STONE");
    EXPECT_EQ(v.Parcelas, 3);
    EXPECT_EQ(v.UltimosQuatroDigitos, 1234);
    EXPECT_EQ(v.CodigoPagamento, "12846");
    EXPECT_DOUBLE_EQ(v.ValorPagamento, 1530.45);
    EXPECT_EQ(v.IDFila, 1674068);
    EXPECT_EQ(v.Tipo, "1");
    // Without a retorno element this answer leaves Retorno empty, unlike TRespostaStatusPagamento,
    // which falls back to the whole text.
    EXPECT_EQ(v.Retorno, "");
}

// The four operations through the integrator's folders.
class OperacoesVFPe : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both folders start empty, since a command or answer left by an earlier run could be
        // taken for one of this run.
        for (const QString& p : {fsEntrada, fsSaida}) {
            TesteAmbiente::Apaga(p);
            QDir().mkpath(p);
        }
        // The clock is shared by the whole program and this one dies with the fixture, so the
        // previous one is kept and put back in TearDown.
        fsAnterior = InstalaRelogio(&fsRelogio);
        // The fake integrator works whenever the component sleeps while waiting for its answer.
        // Commands are thus answered on the same thread, with no real waiting.
        fsRelogio.AoDormir = [this](const QDateTime& Agora) { fsFalso.Age(Agora); };
        int proxima = 500;
        // Drawn codes become 500, 501, 502 and so on, which makes session numbers and file names
        // predictable. The counter lives inside the lambda, so each test starts again at 500.
        DefineSorteioCodigo([proxima](int) mutable { return proxima++; });
        fsIntegrador.SetPastaInput(fsEntrada);
        fsIntegrador.SetPastaOutput(fsSaida);
    }
    void TearDown() override
    {
        DefineSorteioCodigo({});
        InstalaRelogio(fsAnterior);
    }

    QString fsEntrada = TesteAmbiente::PastaTemporaria() + "/vfpe/entrada";
    QString fsSaida = TesteAmbiente::PastaTemporaria() + "/vfpe/saida";
    RelogioIntegrador fsRelogio;
    TRelogio* fsAnterior = nullptr;
    // Built from the two paths, so it must stay declared after them: members are initialised in
    // the order of declaration.
    IntegradorFalso fsFalso{fsEntrada, fsSaida};
    TZIVoIntegrador fsIntegrador;
};

TEST_F(OperacoesVFPe, CadaOperacaoComSuaSessao)
{
    // The answer is chosen by the method named in the command and carries the session number
    // received. The last return serves RespostaFiscal, the one operation not tested by name.
    fsFalso.Responde = [](int Sessao, const QByteArray& Comando) -> QByteArray {
        if (Comando.contains("Nome=\"EnviarPagamento\""))
            return IntegradorFalso::Resposta(Sessao, "<IDPagamento>42</IDPagamento><StatusPagamento>OK</StatusPagamento>",
                                             "AP", false);
        if (Comando.contains("Nome=\"EnviarStatusPagamento\""))
            return IntegradorFalso::Resposta(Sessao, "<retorno>registrado</retorno>", "AP", false);
        if (Comando.contains("Nome=\"VerificarStatusValidador\""))
            return IntegradorFalso::Resposta(Sessao, "<CodigoAutorizacao>20551</CodigoAutorizacao>", "AP", false);
        return IntegradorFalso::Resposta(Sessao, "<retorno>918</retorno>", "AP", false);
    };

    TEnviarPagamento pagamento = Pagamento();
    // The call replaces the request's own identifier, 123, with the drawn session number. That is
    // why the request can be compared afterwards with the bytes the integrator saw.
    const auto rp = fsIntegrador.EnviarPagamento(pagamento);
    EXPECT_EQ(pagamento.Identificador, 500);
    EXPECT_EQ(rp->IDPagamento, 42);
    EXPECT_EQ(rp->StatusPagamento, "OK");
    EXPECT_EQ(rp->IntegradorResposta.Identificador, 500);
    ASSERT_EQ(fsFalso.Vistos.size(), 1);
    EXPECT_EQ(fsFalso.Vistos[0].Nome, "enviarpagamento-500.xml");
    EXPECT_EQ(fsFalso.Vistos[0].Bytes, pagamento.AsXMLString());

    TStatusPagamento status;
    // A number set by the caller is overwritten too: 1 becomes 501.
    status.Identificador = 1;
    EXPECT_EQ(fsIntegrador.EnviarStatusPagamento(status)->Retorno, "registrado");
    EXPECT_EQ(status.Identificador, 501);

    TVerificarStatusValidador verificar;
    EXPECT_EQ(fsIntegrador.VerificarStatusValidador(verificar)->CodigoAutorizacao, "20551");
    EXPECT_EQ(verificar.Identificador, 502);

    TRespostaFiscal fiscal;
    const auto rf = fsIntegrador.RespostaFiscal(fiscal);
    EXPECT_EQ(rf->IdRespostaFiscal, "918");
    EXPECT_EQ(fiscal.Identificador, 503);
    // XML() keeps the complete answer with the integrator's part, not just the 918 taken from it.
    EXPECT_EQ(rf->XML(), IntegradorFalso::Resposta(503, "<retorno>918</retorno>", "AP", false).trimmed());

    QStringList nomes;
    for (const TComandoVisto& c : fsFalso.Vistos)
        nomes << c.Nome;
    // One command file per operation, in the order of the calls, named by the method in small
    // letters and the session number.
    EXPECT_EQ(nomes, (QStringList{"enviarpagamento-500.xml", "enviarstatuspagamento-501.xml",
                                  "verificarstatusvalidador-502.xml", "respostafiscal-503.xml"}));
}

}  // namespace
