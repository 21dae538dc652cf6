// The Daruma driver's tables per dialect, read from the fake printer's registers and
// replies, and their programming.

#include "DarumaTeste.h"
#include "ErroTeste.h"

namespace {

// Base with Texto put at a 1-based position.
QByteArray Em(QByteArray Base, int Posicao, const QByteArray& Texto)
{
    // Overwrites instead of inserting, so the base keeps its length and the later positions stay
    // true as long as the text fits inside it. Position 710 is offset 709.
    Base.replace(Posicao - 1, Texto.size(), Texto);
    return Base;
}

// The helpers turn a loaded table into one string per row, so a single comparison covers contents,
// order and number of rows, and a failure prints them.
class DarumaTabelas : public ImpressoraDaruma {
protected:
    // A row reads index, rate with two decimals and type, as in "01|18.00|T".
    QStringList Aliquotas()
    {
        QStringList r;
        for (TZIVoECFAliquota* a : *Driver().Aliquotas())
            r << a->Indice() + u'|' + QString::number(a->Aliquota(), 'f', 2) + u'|' + a->Tipo();
        return r;
    }

    // The last mark is V when the payment method accepts a linked coupon and a dash when it does
    // not.
    QStringList Formas()
    {
        QStringList r;
        for (TZIVoECFFormaPagamento* f : *Driver().FormasPagamento())
            r << f->Indice() + u'|' + f->Descricao() + u'|' + (f->PermiteVinculado() ? u'V' : u'-');
        return r;
    }
};

TEST_F(DarumaTabelas, AliquotasMFDAteAUltimaComValor)
{
    // Sixteen entries of five digits: the first digit gives the type, 0 for T and 1 for S, and the
    // other four the rate in hundredths, so "10500" is 5.00 of type S.
    QByteArray r125 = QByteArray("01800") + "00000" + "10500";
    for (int i = 4; i <= 16; ++i)
        r125 += "00000";
    Impressora.Registro(125, r125);
    Ativa(ddMFD);
    Driver().CarregaAliquotas();
    // The zero rate in position 2 stays because a later entry has a value; dropping it would shift
    // the index of the third. The zeros after the last valued entry are left out.
    EXPECT_EQ(Aliquotas(), (QStringList{"01|18.00|T", "02|0.00|T", "03|5.00|S"}));

    // Rates by index and the non-taxed totalisers by their printer numbers.
    const std::pair<const char*, const char*> codigos[] = {{"T1", "01"}, {"T03", "03"}, {"F1", "17"}, {"NS2", "28"}};
    for (const auto& [dado, codigo] : codigos) {
        QString a = QString::fromLatin1(dado);
        // The lookup writes the printer's code back into its argument, hence the variable.
        Driver().AchaICMSAliquota(a);
        EXPECT_EQ(a, codigo) << dado;
    }
}

TEST_F(DarumaTabelas, AliquotasESCPorLetra)
{
    // The letter names the index and its case the type: small b gives TB of type S, capital A
    // gives TA of type T. Rows keep the order of the reply, not the alphabet.
    Impressora.Resposta(QByteArray("\x1B\xE7"), ":Xb1800A1200");
    Ativa(ddESC);
    Driver().CarregaAliquotas();
    EXPECT_EQ(Aliquotas(), (QStringList{"TB|18.00|S", "TA|12.00|T"}));
    // Letters are accepted in either case, and a lone "F" comes back blank-filled to two
    // characters.
    const std::pair<const char*, const char*> codigos[] = {{"TA", "TA"}, {"tb", "TB"}, {"F", "F "}};
    for (const auto& [dado, codigo] : codigos) {
        QString a = QString::fromLatin1(dado);
        Driver().AchaICMSAliquota(a);
        EXPECT_EQ(a, codigo) << dado;
    }
}

TEST_F(DarumaTabelas, FormasEComprovantesESC)
{
    // A blank table reply with the colon in position 1, which the positions below count in.
    QByteArray r(997, ' ');
    r[0] = ':';
    // Payment entries lie 18 characters apart: a flag, V or blank, and then the name. Their index
    // is a letter by position.
    r = Em(r, 710, "VDINHEIRO");
    r = Em(r, 728, " CHEQUE");
    // This name, with its own slot letter, stands for an unused slot, so the third entry must not
    // be loaded.
    r = Em(r, 746, " PAGAMENTO TIPO C");
    r = Em(r, 22, " SANGRIA");
    r = Em(r, 374, "CARTAO");
    Impressora.Resposta(QByteArray("\x1B\xEE"), r);
    Ativa(ddESC);
    Driver().CarregaFormasPagamento();
    EXPECT_EQ(Formas(), (QStringList{"A|DINHEIRO|V", "B|CHEQUE|-"}));
    // The linked-coupon name written at position 374 is not counted here; it is reached through
    // the lookup below, which ignores case and outer blanks.
    ASSERT_EQ(Driver().ComprovantesNaoFiscais()->Count(), 1);
    EXPECT_EQ(Driver().ComprovantesNaoFiscais()->Objects(0)->Descricao(), "SANGRIA");
    ASSERT_NE(Driver().AchaCNFVincDescricao(" cartao "), nullptr);
    EXPECT_EQ(Driver().AchaCNFVincDescricao("cartao")->Indice(), "A");
}

TEST_F(DarumaTabelas, FormasFS2000ComIndicesAltos)
{
    QByteArray r(1424, ' ');
    // The zeros after the colon make the reply read as free of errors; blanks fill the rest.
    r.replace(0, 32, ":" + QByteArray(31, '0'));
    // Entries are 22 characters long from position 721. The last, number 32, starts at 1403 and
    // ends exactly at 1424, the length of the reply.
    for (int i : {1, 16, 17, 32})
        r = Em(r, 721 + 22 * (i - 1), " FORMA" + QByteArray::number(i));
    Impressora.Resposta(QByteArray("\x1B\xEA"), r);
    Impressora.Resposta(QByteArray("\x1B\xC3"), ":10004");
    Ativa(ddFS2000);
    Driver().CarregaFormasPagamento();
    // Positions up to 16 are the index itself, while 17 becomes 51 and 32 becomes 66, a shift of
    // 34. Unnamed slots are skipped.
    EXPECT_EQ(Formas(), (QStringList{"01|FORMA1|-", "16|FORMA16|-", "51|FORMA17|-", "66|FORMA32|-"}));
    EXPECT_EQ(MensagemDe([&] { Driver().ProgramaAliquota(18, u'T', ""); }),
              QString::fromUtf8("ProgramaAliquota ainda não implemenado na FS2000"));
}

TEST_F(DarumaTabelas, ProgramacaoMFD)
{
    Impressora.Registro(126, QByteArray("DINHEIRO       ") + "CHEQUE         ");
    Impressora.Registro(128, QByteArray("RELATORIO      "));
    Ativa(ddMFD);
    QByteArray d = "CARTAO";
    // Two methods are already loaded, so the new one takes slot 03, whatever the "1" passed, with
    // its name blank-filled to 15 characters.
    Driver().ProgramaFormaPagamento(d, true, "1");
    EXPECT_TRUE(Impressora.Comandos().contains(QByteArray("\x1C" "C\xCB") + "03" + "CARTAO         "));
    // Duplicates are found without regard to case.
    d = "cheque";
    EXPECT_EQ(MensagemDe([&] { Driver().ProgramaFormaPagamento(d, true, ""); }),
              QString::fromUtf8("Forma de Pagamento já cadastrada"));

    d = "VENDAS";
    // One report is loaded, so the new one takes 02.
    Driver().ProgramaRelatorioGerencial(d, "");
    EXPECT_TRUE(Impressora.Comandos().contains(QByteArray("\x1C" "C\xCD") + "02" + "VENDAS         "));
    d = "relatorio";
    EXPECT_EQ(MensagemDe([&] { Driver().ProgramaRelatorioGerencial(d, ""); }),
              QString::fromUtf8("Relatório Gerencial (relatorio) já existe."));
}

TEST_F(DarumaTabelas, ProgramacaoESC)
{
    // With every slot blank, the first letter, A, is the one to be programmed.
    QByteArray vazio(997, ' ');
    vazio[0] = ':';
    Impressora.Resposta(QByteArray("\x1B\xEE"), vazio);
    Ativa(ddESC);
    // A method that takes linked coupons also gets a linked-coupon kind of its name.
    QByteArray d = "CARTAO";
    Driver().ProgramaFormaPagamento(d, true, "");
    QList<QByteArray> programados;
    // Keeps the two programming commands and drops whatever else was sent, such as the reading of
    // the tables. The order still counts: payment method first, then the linked kind.
    for (const QByteArray& c : Impressora.Comandos())
        if (c.startsWith("\x1B\xDA") || c.startsWith("\x1B\xE2"))
            programados << c;
    EXPECT_EQ(programados, (QList<QByteArray>{QByteArray("\x1B\xDA") + "PGVA" + "CARTAO           ",
                                              QByteArray("\x1B\xE2") + "V" + "CARTAO               "}));

    d = "TROCO";
    // Type X is refused with the list of accepted types; V, + and - are the valid ones.
    EXPECT_EQ(MensagemDe([&] { Driver().ProgramaComprovanteNaoFiscal(d, "X", ""); }),
              QString::fromUtf8("Os Tipos válidos para Daruma são:\r\nV  Comprovante Vinculado\r\n"
                                "+  Entrada de Recursos\r\n-  Saida de Recursos"));
}

}  // namespace
