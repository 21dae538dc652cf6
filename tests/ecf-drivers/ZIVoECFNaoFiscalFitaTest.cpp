// The plain-printer emulator's detail memory as the printer's own record: its records
// chained by digests, so a file cut short, changed in its middle or swapped is refused
// before anything prints; every operation recorded there before the state file and the
// paper, so a stop between them leaves the state to be taken over and the paper to be
// completed at the next activation, never a document undone or printed twice; files an
// earlier version wrote taken once and chained from then on; the rebuild only when it
// gives back what was lost. Fixed clock 13/12/2026 10:00:00.

#include "EmuladorTeste.h"
#include "ErroTeste.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>

namespace {

class FitaDetalhe : public TesteEmulador {
protected:
    static QString Estado() { return Arquivo("ZIVoECF001.INI"); }
    static QString Fita() { return Arquivo("ZIVoECF001.MFD"); }
    static QString Buf() { return Arquivo("ZIVoECF001.BUF"); }
    static QByteArray Le(const QString& A) { return TesteAmbiente::LeArquivo(A); }
    static void Escreve(const QString& A, const QByteArray& Bytes) { TesteAmbiente::EscreveArquivo(A, Bytes); }

    void Vende(const char* Codigo, const char* Descricao, double Qtd, double Preco)
    {
        Driver().VendeItem(Codigo, Descricao, "04", Qtd, Preco, 0, "UN", "%", "D", -1);
    }
    // A day: COO 1 a coupon (2 x ARROZ at 10,00 and MANTEIGA at 3,25, 18 %, paid 30,00 in
    // cash: 6,75 change), COO 2 a management report of one line, COO 3 the Z.
    void Dia()
    {
        Ativa();
        Driver().ProgramaAliquota(18, u'T', "");
        Ecf.AbreCupom();
        Vende("7891", "ARROZ", 2, 10);
        Vende("7895", "MANTEIGA", 1, 3.25);
        Driver().SubtotalizaCupom(0, "");
        Driver().EfetuaPagamento("01", 30, "", false, 0);
        Driver().FechaCupom("", 0);
        Driver().AbreRelatorioGerencial(1);
        Driver().LinhaRelatorioGerencial("LINHA DO RELATORIO", 0);
        Driver().FechaRelatorio();
        Driver().ReducaoZ(QDateTime());
    }
    // Printed bytes without the printer's commands (ESC and the byte after it, the other
    // control bytes but the line ends): what the paper shows.
    static QByteArray SemComandos(const QByteArray& Bytes)
    {
        QByteArray r;
        for (qsizetype i = 0; i < Bytes.size(); ++i) {
            const char c = Bytes.at(i);
            if (c == '\x1B')
                ++i;
            else if (quint8(c) >= 0x20 || c == '\r' || c == '\n')
                r += c;
        }
        return r;
    }
    QByteArray Papel() { return SemComandos(Le(Saida)); }
    // The detail memory's text of every document (the printer active).
    QByteArray Espelho()
    {
        Ecf.EspelhoMFD_DLL(1, 999999, "espelho.txt", {docTodos});
        const QByteArray r = Le(PastaPrograma() + "espelho.txt");
        TesteAmbiente::Apaga(PastaPrograma() + "espelho.txt");
        return r;
    }
    // Every value of a state file Esperado but its place in the detail memory in the state
    // file as it is now.
    static void ConfereEstado(const QByteArray& Esperado)
    {
        const TIniFile feito(Estado());
        const TIniFile esperado = TIniFile::DoTexto(QString::fromLatin1(Esperado));
        for (const QString& secao : esperado.ReadSections())
            for (const QString& chave : esperado.ReadSection(secao)) {
                if (chave == u"FimMFD" || chave == u"ResumoMFD")
                    continue;
                EXPECT_EQ(feito.ReadString(secao, chave, "<nenhum>"), esperado.ReadString(secao, chave))
                    << secao.toStdString() << " " << chave.toStdString();
            }
    }
};

// The refusal of a damaged detail memory: the file, what is wrong, and the copy that
// gives the printer back.
QString DaFita(const QString& Motivo, int COO)
{
    return QString::fromUtf8("Memória do emulador danificada em %1: %2 A impressora não é usada até que o arquivo seja "
                             "restaurado de uma cópia que chegue ao COO %3 (o do estado %4).")
        .arg(PastaPrograma() + "ZIVoECF001.MFD", Motivo)
        .arg(COO)
        .arg(PastaPrograma() + "ZIVoECF001.INI");
}

// Two days and their Z's, then each file damaged as a disk or a hand damages it: the next
// activation refuses the printer naming the damage, before anything is printed, and
// leaves every file as it found it.
TEST_F(FitaDetalhe, DanoRecusadoAntesDeImprimir)
{
    Dia();
    Ecf.Desativar();
    const QByteArray estadoOntem = Le(Estado());
    const QByteArray fitaOntem = Le(Fita());
    // The next day: its X reading (COO 4), a coupon of 5,00 (COO 5) and its Z (COO 6).
    RelogioTeste().Ajusta(QDateTime(QDate(2026, 12, 14), QTime(9, 0, 0)));
    Ativa();
    Driver().LeituraX();
    Ecf.AbreCupom();
    Vende("7891", "ARROZ", 1, 5);
    Driver().SubtotalizaCupom(0, "");
    Driver().EfetuaPagamento("01", 5, "", false, 0);
    Driver().FechaCupom("", 0);
    Driver().ReducaoZ(QDateTime());
    Ecf.Desativar();
    RelogioTeste().Ajusta(QDateTime(QDate(2026, 12, 15), QTime(9, 0, 0)));
    const QByteArray estado = Le(Estado()), fita = Le(Fita()), buf = Le(Buf()), papel = Le(Saida);
    const QString fim = TIniFile(Estado()).ReadString("Variaveis", "FimMFD");
    ASSERT_EQ(fim.toLongLong(), fita.size());

    // The lines of the detail memory; the item sold at 3,25 (its record) among them.
    QList<QByteArray> linhas = fita.split('\n');
    linhas.removeLast();
    qsizetype manteiga = -1;
    for (qsizetype i = 0; i < linhas.size() && manteiga < 0; ++i)
        if (linhas.at(i).startsWith("I|1|2|"))
            manteiga = i;
    ASSERT_GT(manteiga, 0);
    ASSERT_TRUE(linhas.at(manteiga).contains("|3.25|"));
    auto junta = [](const QList<QByteArray>& L) { return L.join('\n') + '\n'; };
    QList<QByteArray> precoMudado = linhas, semLinha = linhas, comLinha = linhas;
    precoMudado[manteiga].replace("|3.25|", "|0.25|");
    semLinha.removeAt(manteiga);
    comLinha.insert(manteiga + 1, "T|1|LINHA%20POSTA\r");
    const int numero = int(manteiga) + 1;  // its line number

    const QString nome = Fita();
    const struct {
        const char* Caso;
        QByteArray Estado, Fita;
        QString Mensagem;  // a regular expression when Padrao
        bool Padrao = false;
    } casos[] = {
        {"fim cortado em 200 bytes", estado, fita.chopped(200),
         QRegularExpression::escape(DaFita("MOTIVO", 6)).replace(
             "MOTIVO", QRegularExpression::escape(QString::fromUtf8("a memória de fita detalhe (%1) termina no byte ").arg(nome)) +
                       "\\d+" +
                       QRegularExpression::escape(QString::fromUtf8(", e o estado foi gravado com ela até o byte %1 "
                                                                    "([Variaveis] FimMFD): o seu fim foi cortado.")
                                                      .arg(fim))),
         true},
        {"a cópia de ontem no lugar da de hoje", estado, fitaOntem,
         DaFita(QString::fromUtf8("a memória de fita detalhe (%1) termina no byte %2, e o estado foi gravado com ela até "
                                  "o byte %3 ([Variaveis] FimMFD): o seu fim foi cortado.")
                    .arg(nome)
                    .arg(fitaOntem.size())
                    .arg(fim),
                6)},
        {"preço de um item mudado no meio (3,25 a 0,25)", estado, junta(precoMudado),
         DaFita(QString::fromUtf8("a memória de fita detalhe (%1) foi alterada na linha %2 (COO 1): o registro não confere "
                                  "com o seu resumo (uma linha mudada, tirada ou posta antes dela).")
                    .arg(nome)
                    .arg(numero),
                6)},
        {"uma linha tirada do meio", estado, junta(semLinha),
         DaFita(QString::fromUtf8("a memória de fita detalhe (%1) foi alterada na linha %2 (COO %3): o registro não "
                                  "confere com o seu resumo (uma linha mudada, tirada ou posta antes dela).")
                    .arg(nome)
                    .arg(numero)
                    .arg(QString::fromLatin1(semLinha.at(manteiga).split('|').value(1))),
                6)},
        {"uma linha posta no meio", estado, junta(comLinha),
         DaFita(QString::fromUtf8("a linha %2 da memória de fita detalhe (%1), do COO 1, não tem o resumo que a encadeia às "
                                  "anteriores: foi posta ou mudada depois.")
                    .arg(nome)
                    .arg(numero + 1),
                6)},
        {"o estado de ontem no lugar do de hoje", estadoOntem, fita,
         QRegularExpression::escape(
             QString::fromUtf8("Memória do emulador danificada em %1: o estado foi gravado com a memória de fita detalhe "
                               "(%2) no COO 3, e ela registra depois dele ")
                 .arg(Estado(), nome)) +
             "\\d+" +
             QRegularExpression::escape(QString::fromUtf8(" operações, até o COO 6: o arquivo é de antes delas (uma cópia "
                                                          "mais antiga). A impressora não é usada até que o arquivo seja "
                                                          "restaurado de uma cópia.")),
         true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        Escreve(Estado(), c.Estado);
        Escreve(Fita(), c.Fita);
        const QString recusa = Recusa();
        if (c.Padrao)
            EXPECT_TRUE(QRegularExpression("^" + c.Mensagem + "$").match(recusa).hasMatch()) << recusa.toStdString();
        else
            EXPECT_EQ(recusa, c.Mensagem);
        EXPECT_EQ(Le(Estado()), c.Estado);
        EXPECT_EQ(Le(Fita()), c.Fita);
        EXPECT_EQ(Le(Buf()), buf);
        EXPECT_EQ(Le(Saida), papel);
    }

    // Whole, the two files give the day's X reading.
    Escreve(Estado(), estado);
    Escreve(Fita(), fita);
    Ativa();
    EXPECT_EQ(Ecf.Estado(), estRequerX);
    Driver().LeituraX();
    EXPECT_EQ(Driver().NumCupom(), "000007");
    // A line changed under the running printer: no Ato COTEPE/ICMS 17/04 file or mirror
    // is made of it.
    QByteArray mudada = Le(Fita());
    mudada.replace("|3.25|", "|0.25|");
    Escreve(Fita(), mudada);
    for (const auto& arquivo : {std::function<void()>([&] { Ecf.ArquivoMFD_DLL(1, 7, "mfd.txt", {docTodos}, finMFD, tpcCOO); }),
                                std::function<void()>([&] { Ecf.EspelhoMFD_DLL(1, 7, "mfd.txt", {docTodos}); })}) {
        EXPECT_TRUE(MensagemDe(arquivo).contains(
            QString::fromUtf8("a memória de fita detalhe (%1) foi alterada na linha %2 (COO 1)").arg(nome).arg(numero)));
        EXPECT_FALSE(QFile::exists(PastaPrograma() + "mfd.txt"));
    }
}

// Each operation of a day stopped between its writes: with the detail memory written and
// not the state file, with both written and nothing on paper, and in the middle of the
// detail memory's write. The next activation takes the state over the operation the
// detail memory holds (as the printer had finished it: a coupon closed is closed, with
// its payments) and prints its lines once; an operation the detail memory does not hold
// whole did not happen. The paper is always the detail memory's text, each line once.
TEST_F(FitaDetalhe, OperacaoInterrompidaRetomadaNaAtivacao)
{
    Ativa();
    Driver().ProgramaAliquota(18, u'T', "");
    QByteArray cheque = "CHEQUE";
    const struct {
        const char* Operacao;
        std::function<void()> Faz;
    } operacoes[] = {
        {"abertura do cupom", [&] { Ecf.AbreCupom(); }},
        {"item", [&] { Vende("7891", "ARROZ", 2, 10); }},
        {"outro item", [&] { Vende("7895", "MANTEIGA", 1, 3.25); }},
        {"item cancelado", [&] { Driver().CancelaItemVendido(2); }},
        {"subtotal com desconto", [&] { Driver().SubtotalizaCupom(-1, ""); }},
        {"forma de pagamento programada", [&] { Driver().ProgramaFormaPagamento(cheque, true, ""); }},
        {"pagamento em cheque", [&] { Driver().EfetuaPagamento("02", 9, "", false, 0); }},
        {"pagamento com troco", [&] { Driver().EfetuaPagamento("01", 20, "", false, 0); }},
        {"fechamento", [&] { Driver().FechaCupom("", 0); }},
        {"cancelamento do cupom fechado", [&] { Driver().CancelaCupom(0); }},
        {"relatório gerencial", [&] { Driver().AbreRelatorioGerencial(1); }},
        {"linha do relatório", [&] { Driver().LinhaRelatorioGerencial("LINHA DO RELATORIO", 0); }},
        {"fim do relatório", [&] { Driver().FechaRelatorio(); }},
        {"leitura X", [&] { Driver().LeituraX(); }},
        {"redução Z", [&] { Driver().ReducaoZ(QDateTime()); }},
    };
    struct TArquivos {
        QByteArray Estado, Fita, Buf, Papel;
    };
    auto guarda = [this] { return TArquivos{Le(Estado()), Le(Fita()), Le(Buf()), Le(Saida)}; };
    auto poe = [this](const TArquivos& A) {
        Escreve(Estado(), A.Estado);
        Escreve(Fita(), A.Fita);
        Escreve(Buf(), A.Buf);
        Escreve(Saida, A.Papel);
    };
    for (const auto& o : operacoes) {
        SCOPED_TRACE(o.Operacao);
        const TArquivos antes = guarda();
        o.Faz();
        const TArquivos depois = guarda();
        Ecf.Desativar();
        ASSERT_GT(depois.Fita.size(), antes.Fita.size());
        const QByteArray grupo = depois.Fita.mid(antes.Fita.size());
        const struct {
            const char* Ponto;
            TArquivos Arquivos;
            const TArquivos& Esperado;  // the state and paper the activation leaves
        } pontos[] = {
            {"a memória de fita detalhe gravada, o estado não", {antes.Estado, depois.Fita, antes.Buf, antes.Papel}, depois},
            {"o estado gravado, nada no papel", {depois.Estado, depois.Fita, antes.Buf, antes.Papel}, depois},
            {"a gravação da memória de fita detalhe cortada",
             {antes.Estado, antes.Fita + grupo.left(grupo.size() / 2), antes.Buf, antes.Papel},
             antes},
        };
        for (const auto& p : pontos) {
            SCOPED_TRACE(p.Ponto);
            poe(p.Arquivos);
            Ativa();
            ConfereEstado(p.Esperado.Estado);
            EXPECT_EQ(Papel(), SemComandos(p.Esperado.Papel));
            EXPECT_EQ(Papel(), Espelho());
            EXPECT_TRUE(Le(Fita()).startsWith(p.Esperado.Fita));
            if (o.Operacao == QByteArray("fechamento") && &p.Esperado == &depois) {
                // The closed coupon as the start settles it: the printer free, the coupon's
                // payments there to be stored.
                EXPECT_EQ(Ecf.Estado(), estLivre);
                EXPECT_TRUE(Driver().PagamentosUltimoCupom().has_value());
            }
            Ecf.Desativar();
        }
        // On with the day from the operation done whole.
        poe(depois);
        Ativa();
    }
    EXPECT_EQ(Driver().NumCRZ(), "0001");
}

// A printer that stops taking lines in the middle of a coupon's close or of a reading:
// the operation stands, the lines it did not print are printed at the next activation
// (or before the next operation), each once, and the paper is the detail memory's text.
TEST_F(FitaDetalhe, PapelInterrompidoContinuaDeOndeParou)
{
    TPortaQuePara porta(QStringLiteral("TESTE:EMULADOR"));
    Ecf.SetPorta(porta.Nome());
    Ativa();
    Driver().ProgramaAliquota(18, u'T', "");
    Ecf.AbreCupom();
    Vende("7891", "ARROZ", 2, 10);
    Driver().SubtotalizaCupom(0, "");
    Driver().EfetuaPagamento("01", 50, "", false, 0);
    // Three lines of the close's footer, then the printer stops: the coupon is closed.
    porta.Para = porta.Envios + 3;
    Driver().FechaCupom("", 0);
    EXPECT_EQ(Ecf.Estado(), estLivre);
    EXPECT_EQ(porta.Recebido().count("N A O   E   C U P O M"), 0);
    Ecf.Desativar();
    porta.Para = -1;
    Ativa();
    EXPECT_EQ(porta.Recebido().count("N A O   E   C U P O M"), 1);
    EXPECT_EQ(SemComandos(porta.Recebido()), Espelho());

    // The X reading's header cut after two lines; the next document comes after the rest.
    porta.Para = porta.Envios + 2;
    Driver().LeituraX();
    porta.Para = -1;
    Ecf.AbreCupom();
    const QByteArray recebido = porta.Recebido();
    EXPECT_LT(recebido.lastIndexOf("LEITURA X"), recebido.lastIndexOf("COO:000003"));
    EXPECT_EQ(SemComandos(recebido), Espelho());
}

// The files an earlier version wrote (a detail memory without digests, a state file
// without its place in it, a buffer file with a document's lines): taken once as the
// other checks find them, the buffer's lines printed, and chained from there on: a line
// of the old part changed afterwards, or the old state file put back, is refused.
TEST_F(FitaDetalhe, ArquivosDaVersaoAnteriorAceitosUmaVez)
{
    Dia();
    Ecf.Desativar();
    const QByteArray fitaAntiga = FitaSemResumos(Le(Fita()));
    const QByteArray estadoAntigo = EstadoSemLugarNaFita(Le(Estado()));
    Escreve(Fita(), fitaAntiga);
    Escreve(Estado(), estadoAntigo);
    Escreve(Buf(), "LINHA PENDENTE\r\n");
    RelogioTeste().Ajusta(QDateTime(QDate(2026, 12, 14), QTime(9, 0, 0)));
    Ativa();
    EXPECT_EQ(Le(Saida).count("LINHA PENDENTE"), 1);
    const QByteArray fita = Le(Fita());
    EXPECT_TRUE(fita.startsWith(fitaAntiga));
    EXPECT_TRUE(QRegularExpression("^E\\|3\\|.*\\|\\$[0-9a-f]{16}\r\n$")
                    .match(QString::fromLatin1(fita.mid(fitaAntiga.size())))
                    .hasMatch());
    EXPECT_EQ(TIniFile(Estado()).ReadString("Variaveis", "FimMFD").toLongLong(), fita.size());
    Driver().LeituraX();
    EXPECT_EQ(Driver().NumCupom(), "000004");
    Ecf.Desativar();
    const QByteArray estado = Le(Estado());
    const QByteArray depois = Le(Fita());

    // The old part's first line changed: the chain's first link no longer holds.
    QByteArray mudada = depois;
    mudada.replace(mudada.indexOf("D|1|CF|"), 7, "D|1|CN|");
    const int ancora = int(fitaAntiga.count('\n')) + 1;
    Escreve(Fita(), mudada);
    EXPECT_EQ(Recusa(), DaFita(QString::fromUtf8("a memória de fita detalhe (%1) foi alterada na linha %2 (COO 3): o "
                                                 "registro não confere com o seu resumo (uma linha mudada, tirada ou "
                                                 "posta antes dela).")
                                   .arg(Fita())
                                   .arg(ancora),
                               4));
    EXPECT_EQ(Le(Fita()), mudada);
    Escreve(Fita(), depois);
    Escreve(Estado(), estadoAntigo);
    EXPECT_EQ(Recusa(), QString::fromUtf8("Memória do emulador danificada em %1: [Variaveis] FimMFD falta: o arquivo é de "
                                          "antes de a memória de fita detalhe (%2) encadear os seus registros (uma cópia "
                                          "mais antiga). A impressora não é usada até que o arquivo seja restaurado de uma "
                                          "cópia.")
                            .arg(Estado(), Fita()));
    Escreve(Estado(), estado);
    Ativa();
    EXPECT_EQ(Driver().NumCupom(), "000004");
}

// A printer the program knows chained (FitasEncadeadas) whose files were stripped of the
// chain, as a hand that forges them leaves them (the digests taken from every line of the
// detail memory, the place from the state file), alone or together and with a price or a
// payment changed, an item taken out or the end cut: refused before anything prints,
// naming the files and the copy needed, every file left as it was; the rebuild does not
// take them either. The list names printers: the same files of another printer are an
// earlier version's, taken as ever.
TEST_F(FitaDetalhe, SemEncadeamentoRecusadoParaImpressoraEncadeada)
{
    Dia();
    const QString serie = Driver().NumSerie().trimmed();
    ASSERT_FALSE(serie.isEmpty());
    Ecf.Desativar();
    const QByteArray estado = Le(Estado()), fita = Le(Fita()), buf = Le(Buf()), papel = Le(Saida);
    const QByteArray estadoSem = EstadoSemLugarNaFita(estado), fitaSem = FitaSemResumos(fita);
    ASSERT_NE(estadoSem, estado);
    auto troca = [&fitaSem](const QByteArray& De, const QByteArray& Para) {
        QByteArray f = fitaSem;
        EXPECT_TRUE(f.contains(De)) << De.constData();
        return f.replace(De, Para);
    };
    QByteArray semItem = fitaSem;
    const qsizetype item = semItem.indexOf("I|1|2|");
    ASSERT_GT(item, 0);
    semItem.remove(item, semItem.indexOf('\n', item) + 1 - item);
    const QDateTime desde(QDate(2026, 12, 13), QTime(9, 30, 0));
    Driver().SetFitasEncadeadas({{serie.toUpper(), desde}});
    const QString semLugar =
        QString::fromUtf8("%1 não tem o lugar em que foi gravado com a memória de fita detalhe ([Variaveis] FimMFD e "
                          "ResumoMFD)")
            .arg(Estado());
    const QString semResumos = QString::fromUtf8("%1 não tem os resumos que encadeiam os seus registros").arg(Fita());
    auto recusa = [&](const QString& Falta) {
        return QString::fromUtf8("Memória do emulador recusada: a impressora de série %1 tem a memória de fita detalhe "
                                 "encadeada desde 13/12/2026 09:30:00, e %2: os arquivos são de uma cópia de antes disso, "
                                 "ou os resumos foram tirados. A impressora não é usada até que %3 e o seu estado %4 sejam "
                                 "restaurados de uma mesma cópia feita depois de 13/12/2026 09:30:00.")
            .arg(serie.toUpper(), Falta, Fita(), Estado());
    };
    const QString ambos = recusa(semLugar + QString::fromUtf8(", e ") + semResumos);
    const struct {
        const char* Caso;
        QByteArray Estado, Fita;
        QString Mensagem;
    } casos[] = {
        {"ambos sem o encadeamento", estadoSem, fitaSem, ambos},
        {"preço de um item mudado", estadoSem, troca("|3.25|", "|0.25|"), ambos},
        {"pagamento mudado", estadoSem, troca("|DINHEIRO|30.00", "|DINHEIRO|50.00"), ambos},
        {"um item tirado", estadoSem, semItem, ambos},
        {"fim cortado", estadoSem, fitaSem.left(fitaSem.lastIndexOf("\r\n", fitaSem.size() - 3) + 2), ambos},
        {"só o estado", estadoSem, fita, recusa(semLugar)},
        {"só a memória de fita detalhe", estado, fitaSem, recusa(semResumos)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        Escreve(Estado(), c.Estado);
        Escreve(Fita(), c.Fita);
        EXPECT_EQ(Recusa(), c.Mensagem);
        EXPECT_EQ(Le(Estado()), c.Estado);
        EXPECT_EQ(Le(Fita()), c.Fita);
        EXPECT_EQ(Le(Buf()), buf);
        EXPECT_EQ(Le(Saida), papel);
    }
    // Nor rebuilt from the detail memory without its chain, with the state file or without.
    Escreve(Fita(), fitaSem);
    for (const QString& esperada : {serie, QString()}) {
        TesteAmbiente::Apaga(Estado());
        EXPECT_EQ(MensagemDe([&] { Driver().SimulaReconstrucao(esperada); }),
                  QString::fromUtf8("A memória do emulador não pode ser reconstruída de %1: ").arg(Fita()) +
                      recusa(semResumos).section(QStringLiteral("recusada: "), 1));
        EXPECT_FALSE(QFile::exists(Estado()));
    }
    // Another printer's chain says nothing of this one's files.
    Escreve(Estado(), estadoSem);
    Driver().SetFitasEncadeadas({{QStringLiteral("ZIVO01NF000000000000"), desde}});
    Ativa();
    EXPECT_TRUE(Ecf.Ativo());
    EXPECT_EQ(TIniFile(Estado()).ReadString("Variaveis", "FimMFD").toLongLong(), Le(Fita()).size());
}

// The rebuild from the detail memory only when it gives back what was lost: the last
// half of the detail memory lost with the state file whole refuses it, naming the copy
// needed, and writes nothing; a lost state file with the detail memory whole is rebuilt
// to where it was; a detail memory changed is never rebuilt from.
TEST_F(FitaDetalhe, ReconstrucaoSoQuandoDevolveOPerdido)
{
    Dia();
    Ecf.Desativar();
    const QByteArray estado = Le(Estado()), fita = Le(Fita());
    const QString serie = TIniFile(Estado()).ReadString("Variaveis", "NumSerie");
    Driver().SetPermiteNovaMemoria(false);
    auto semCopias = [] { return QDir(PastaPrograma()).entryList({"ZIVoECF001.INI.*"}); };
    const QString naoPode = QString::fromUtf8("A memória do emulador não pode ser reconstruída de %1: ").arg(Fita());

    // Half of the detail memory lost, the state file whole: refused at the activation,
    // and the rebuild would give a printer behind that file.
    Escreve(Fita(), fita.left(fita.size() / 2));
    EXPECT_TRUE(Recusa().endsWith(QString::fromUtf8("o seu fim foi cortado. A impressora não é usada até que o arquivo "
                                                   "seja restaurado de uma cópia que chegue ao COO 3 (o do estado %1).")
                                      .arg(Estado())));
    for (const auto& reconstroi : {std::function<void()>([&] { Driver().SimulaReconstrucao(serie); }),
                                   std::function<void()>([&] { Driver().ReconstroiMemoria(serie); })}) {
        const QString m = MensagemDe(reconstroi);
        EXPECT_TRUE(m.startsWith(naoPode + QString::fromUtf8("o estado %1, que ela substituiria, já tem o COO 3 (ela "
                                                             "refaz até o ")
                                               .arg(Estado())))
            << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8("a Redução Z 1 (ela refaz até a 0)"))) << m.toStdString();
        EXPECT_TRUE(m.endsWith(QString::fromUtf8(": restaure %1 de uma cópia que chegue ao COO 3.").arg(Fita())))
            << m.toStdString();
        EXPECT_EQ(Le(Estado()), estado);
        EXPECT_EQ(Le(Fita()), fita.left(fita.size() / 2));
        EXPECT_EQ(semCopias(), QStringList());
    }
    // The state file lost as well: what the half gives, for the start to hold against the
    // database (nothing written).
    TesteAmbiente::Apaga(Estado());
    const TZIVoECFNaoFiscal::TReconstrucao metade = Driver().SimulaReconstrucao(serie);
    EXPECT_LT(metade.COO, 3);
    EXPECT_EQ(metade.CRZ, 0);
    EXPECT_FALSE(QFile::exists(Estado()));

    // The detail memory whole, the state file lost: rebuilt to where it was, the day it
    // closed and its Z's day told.
    Escreve(Fita(), fita);
    const TZIVoECFNaoFiscal::TReconstrucao inteira = Driver().SimulaReconstrucao(serie);
    EXPECT_EQ(inteira.COO, 3);
    EXPECT_EQ(inteira.CRZ, 1);
    EXPECT_DOUBLE_EQ(inteira.GrandeTotal, 23.25);
    EXPECT_EQ(inteira.DiaMovimento, QDate(2026, 12, 13));
    EXPECT_EQ(inteira.DiaUltimaZ, QDate(2026, 12, 13));
    EXPECT_EQ(inteira.Serie, serie.trimmed());
    EXPECT_TRUE(inteira.ArquivoAnterior.isEmpty());
    EXPECT_FALSE(QFile::exists(Estado()));

    // A line of it changed: nothing rebuilt from it.
    QByteArray mudada = fita;
    mudada.replace("|3.25|", "|0.25|");
    Escreve(Fita(), mudada);
    EXPECT_TRUE(MensagemDe([&] { Driver().ReconstroiMemoria(serie); })
                    .startsWith(naoPode + QString::fromUtf8("a memória de fita detalhe (%1) foi alterada na linha ").arg(Fita())));
    EXPECT_FALSE(QFile::exists(Estado()));

    Escreve(Fita(), fita);
    EXPECT_EQ(Driver().ReconstroiMemoria(serie).COO, 3);
    ConfereEstado(estado);
    Ativa();
    EXPECT_EQ(Driver().NumCRZ(), "0001");
}

}  // namespace
