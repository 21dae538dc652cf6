#include "Ambiente.h"
#include "ArquivosDoPrograma.h"
#include "Caminhos.h"
#include "IniFile.h"
#include "PortasDoPrograma.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Every form of a name that reaches one of the program's files or folders is refused,
// from a load record as from the till's own settings; a print-output file of the folder
// (the starter's cupom.txt, in a folder of its own, with either separator) is taken.
TEST(ArquivosDoPrograma, PortaNumArquivoDoProgramaRecusada)
{
    const auto arquivos = CriaArquivosDasPortas();
    TIniFile(PastaPrograma() + "Conexao.ini").WriteString("IMPORTA", "REMOTEAPP", "compartilhada\\");
    QDir().mkpath(PastaPrograma() + "compartilhada/Caixa1");
    std::vector<TPortaDoPrograma> portas = PortasDoPrograma();
    portas.push_back({"FILE:compartilhada\\Caixa1\\carga.txt", "compartilhada/Caixa1/carga.txt"});
    portas.push_back({"FILE:./Compartilhada/x.txt", "compartilhada/x.txt"});
    for (const TPortaDoPrograma& p : portas) {
        SCOPED_TRACE(p.Porta.toStdString());
        const QString externa = ArquivosDoPrograma::RecusaPortaExterna(p.Porta);
        EXPECT_TRUE(externa.startsWith("porta " + p.Porta + " recusada: ")) << externa.toStdString();
        EXPECT_FALSE(ArquivosDoPrograma::RecusaPortaGravada(p.Porta).isEmpty());
    }
    for (const char* porta : {"FILE:cupom.txt", "cupom.txt", "FILE:./cupom.txt", "FILE:impressoras\\cupom.txt",
                              "FILE:impressoras/ecf.prn", "FILE:COMANDOS", "COM2", "/dev/ttyUSB0", "TCP:10.0.0.5:9100"}) {
        SCOPED_TRACE(porta);
        EXPECT_EQ(ArquivosDoPrograma::RecusaPortaExterna(porta), QString());
        EXPECT_EQ(ArquivosDoPrograma::RecusaPortaGravada(porta), QString());
    }
    // The till's own settings may name any device.
    EXPECT_EQ(ArquivosDoPrograma::RecusaPortaGravada("/dev/null"), QString());
    EXPECT_EQ(ArquivosDoPrograma::RecusaPortaGravada("FILE:Bprivada.txt"),
              "porta FILE:Bprivada.txt recusada: Bprivada.txt é um arquivo do programa");
    TIniFile(PastaPrograma() + "Conexao.ini").EraseSection("IMPORTA");
    TesteAmbiente::Apaga(PastaPrograma() + "compartilhada");
    ApagaArquivosDasPortas(arquivos);
}

// Every name of a text or print file the sources name (the program's screens and
// routines, its printers' drivers, its card-payment clients) is one no port may have:
// a file the program reads or writes in its folder comes into the list, or the port
// could spoil it. Only the names below are not the program's files in its folder, or
// live where the list's folders already keep every port out.
TEST(ArquivosDoPrograma, TodoArquivoNomeadoNasFontesEstaNaLista)
{
    // A name written as the end of another (the folder or the first part made at run
    // time): the folder of the program where the file is.
    const QMap<QString, QString> partes = {
        {"-envio.txt", "NFCe/1"},     {"_DATA.TXT", "ATO_MF"},  {"_ESP.txt", "ZIVo"},
        {"_CTP.txt", "ZIVo"},         {"_Balcao_conn.txt", "Firebird"},
        {"_DBExpress_conn.txt", "MySQL"}, {".txt", ""}, {".TXT", ""},
    };
    // Not a file of the program folder: the starter's printer port itself, the card
    // managers' exchange files of their own folders below the drive root, a name the
    // operator types.
    const QStringList outros = {"cupom.txt", "impressoras/cupom.txt", "pergunta.txt", "resposta.txt", "status.txt",
                                "copiamovimento.txt", "mfd.TXT", "ArquivoMFD.txt"};
    const QString fontes = QDir(QStringLiteral(PDV_DADOS_CORE "/../../src")).absolutePath();
    ASSERT_TRUE(QFileInfo(fontes + "/core/ArquivosDoPrograma.cpp").isFile()) << fontes.toStdString();
    static const QRegularExpression literal(QStringLiteral("\"([^\"\\n]*\\.(?:txt|TXT|Txt|prn|PRN))\""));
    QStringList nomes, faltam;
    QDirIterator arquivos(fontes, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (arquivos.hasNext()) {
        const QString arquivo = arquivos.next();
        if (arquivo.contains("/platform/"))
            continue;
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(f.readAll());
        for (auto m = literal.globalMatch(texto); m.hasNext();) {
            QString nome = m.next().captured(1);
            nome.replace(QLatin1String("\\\\"), QLatin1String("/"));
            // Patterns, placeholders, absolute names (the drive root is one of the folders).
            if (nome.contains(QRegularExpression("[*?<>%[]")) || nome.contains(u':') || nome.startsWith(u'/') ||
                nome.contains(u' '))
                continue;
            if (outros.contains(nome) || outros.contains(nome.section(u'/', -1)))
                continue;
            if (partes.contains(nome)) {
                if (partes[nome].isEmpty())
                    continue;
                nome = partes[nome] + nome;
            }
            nomes << nome;
        }
    }
    nomes.removeDuplicates();
    EXPECT_GT(nomes.size(), 50);
    for (const QString& nome : std::as_const(nomes))
        if (ArquivosDoPrograma::RecusaArquivoDePorta("FILE:" + nome).isEmpty())
            faltam << nome;
    EXPECT_TRUE(faltam.isEmpty()) << "names no port should have: " << faltam.join(", ").toStdString();
}

}  // namespace
