// The bank cheque layouts: built-in rows, the BemaFi32.ini [Formato] file and its errors.
#include "Ambiente.h"
#include "Caminhos.h"
#include "ErroTeste.h"
#include "Exception.h"
#include "cheque/ZIVoCHQClass.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QString Arquivo(const QString& Nome, const QByteArray& Texto)
{
    const QString caminho = TesteAmbiente::PastaTemporaria() + "/" + Nome;
    TesteAmbiente::EscreveArquivo(caminho, Texto);
    return caminho;
}

const QString ErroFormato = QStringLiteral("\r\nFormatação do arquivo não está correta \r\nUse o mesmo formato do "
                                           "arquivo BemaFI32.INI da Bematech \r\n(Valores padrões serão utilizados.)");

TEST(ModelosCheque, LinhasEmbutidas)
{
    TZIVoCHQModelos m;
    const TZIVoCHQFormatoBanco* f = m.AchaModeloBanco("1");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Banco, "001");
    EXPECT_EQ(f->ColunaValor, 51);
    EXPECT_EQ(f->LinhaExtenso1, 5);
    EXPECT_EQ(f->ColunaExtenso1, 10);
    EXPECT_EQ(f->LinhaLocal, 12);
    EXPECT_EQ(f->ColunaAno, 71);
    EXPECT_EQ(m.Count(), 90);
    EXPECT_EQ(m.AchaModeloBanco("999")->Banco, "000");
    EXPECT_EQ(m.AchaModeloBanco("0756")->Banco, "756");
    EXPECT_THROW(m.AchaModeloBanco("abc"), EConvertError);
}

TEST(ModelosCheque, ArquivoDoBanco)
{
    const QString arquivo =
        Arquivo("formatos.ini", "[Outra]\r\n001=1,1,1,1,1,1,1,1,1,1,1,1,1\r\n"
                                "[Formato]\r\n"
                                "001=50|11|01|06|18,50,54,71,02,05,08,10,12\r\n"
                                "1=40,11,01,06,18,50,54,71,02,05,08,10,12\r\n"
                                "237 = 49, 2, 1, 4, 18, 50, 54, 71, 2, 6, 9, 11, 14 agencia centro\r\n"
                                "341=54,08,01,05,18,50,54,72,02,06,09,12,15,16\r\n"
                                "399=54,08,01,05,18,50,xx,72,02,06,09,12,15\r\n");
    TZIVoCHQModelos m;
    m.SetArquivoBemaFiINI(arquivo);
    EXPECT_EQ(m.ArquivoBemaFiINI(), arquivo);
    EXPECT_EQ(m.Count(), 3);
    EXPECT_EQ(m.AchaModeloBanco("1")->ColunaValor, 50);      // "|" as ","
    EXPECT_EQ(m.AchaModeloBanco("237")->LinhaLocal, 14);     // text after the last number ignored
    EXPECT_EQ(m.AchaModeloBanco("237")->ColunaExtenso1, 2);
    EXPECT_EQ(m.AchaModeloBanco("341"), nullptr);            // 13 commas: skipped; and no "000" to fall back on
    EXPECT_EQ(m.AchaModeloBanco("399"), nullptr);            // not a number: skipped

    // Choosing another file that does not exist changes nothing; an empty name neither.
    EXPECT_EQ(MensagemDe([&] { m.SetArquivoBemaFiINI("/nao/existe.ini"); }),
              QString::fromUtf8("Arquivo /nao/existe.ini não encontrado."));
    EXPECT_EQ(MensagemDe([&] { m.SetArquivoBemaFiINI(""); }), QString::fromUtf8("Arquivo  não encontrado."));
    EXPECT_EQ(m.ArquivoBemaFiINI(), arquivo);
    EXPECT_EQ(m.Count(), 3);
}

TEST(ModelosCheque, ArquivoSemLinhaValidaUsaAsEmbutidas)
{
    const QString bom = Arquivo("bom.ini", "[Formato]\r\n001=50,11,01,06,18,50,54,71,02,05,08,10,12\r\n");
    const QString ruim = Arquivo("ruim.ini", "[Formato]\r\n001=1,2,3\r\n");
    TZIVoCHQModelos m;
    m.SetArquivoBemaFiINI(bom);
    EXPECT_EQ(MensagemDe([&] { m.SetArquivoBemaFiINI(ruim); }), QString::fromUtf8("Erro lendo arquivo: ") + ruim + ErroFormato);
    EXPECT_EQ(m.ArquivoBemaFiINI(), bom);
    EXPECT_EQ(m.Count(), 90);
    EXPECT_EQ(m.AchaModeloBanco("1")->ColunaValor, 51);

    // The chosen file gone when the table is loaded again: the message names it and the
    // built-in rows serve.
    TesteAmbiente::Apaga(bom);
    m.Clear();
    EXPECT_EQ(MensagemDe([&] { m.AchaModeloBanco("1"); }),
              QString::fromUtf8("Erro lendo arquivo: ") + bom +
                  QString::fromUtf8("\r\nArquivo não encontrado.\r\n(Valores padrões serão utilizados.)"));
    EXPECT_EQ(m.ArquivoBemaFiINI(), "");
    EXPECT_EQ(m.AchaModeloBanco("1")->ColunaValor, 51);
}

// The default file beside the program that yields no row: the built-in rows, and the message.
TEST(ModelosCheque, ArquivoPadraoSemLinhaValida)
{
    const QString padrao = PastaPrograma() + "BemaFi32.ini";
    TesteAmbiente::EscreveArquivo(padrao, "[Formato]\r\nxxx\r\n");
    TZIVoCHQModelos m;
    EXPECT_EQ(MensagemDe([&] { m.AchaModeloBanco("1"); }), QString::fromUtf8("Erro lendo arquivo: ") + padrao + ErroFormato);
    TesteAmbiente::Apaga(padrao);
    EXPECT_EQ(m.Count(), 90);
    EXPECT_EQ(m.AchaModeloBanco("1")->ColunaValor, 51);
}

}  // namespace
