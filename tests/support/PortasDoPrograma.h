#pragma once

#include "Ambiente.h"
#include "Caminhos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

// Port names that reach one of the program's own files, in every form a name takes (a
// "." part, either separator, doubled separators, a link to a folder, another case), or
// any file as a device ("/dev/.." out of /dev, a name of a parallel port, the map of
// Portas.ini), and the file each reaches. The program's folders hold a file each, a link
// "roteiro" leads to Script and Portas.ini maps three ports to files, so that a port that
// got through would be seen changing a file.
struct TPortaDoPrograma {
    QString Porta;
    QString Arquivo;  // relative to the program folder ("../fora/...": beside it)
};

// The map of Portas.ini that CriaArquivosDasPortas writes: port, file (as
// TPortaDoPrograma::Arquivo) and the spelling of the map's value.
struct TPortaMapeadaDoPrograma {
    QString Porta;
    QString Arquivo;
    QString Valor;
};

inline std::vector<TPortaMapeadaDoPrograma> PortasMapeadasDoPrograma()
{
    const QString programa = PastaPrograma();
    return {
        {"COM7", "com7.cfg", programa + "com7.cfg"},
        {"COM8", "../fora/com8.cfg", "/dev/..//" + programa + "../fora/com8.cfg"},
        {"LPT3", "Script/lpt3", programa + "Script/lpt3"},
    };
}

inline std::vector<TPortaDoPrograma> PortasDoPrograma()
{
    const QString programa = PastaPrograma();
    std::vector<TPortaDoPrograma> portas = {
        // Device names that are files: in the program folder, beside it, a last part
        // starting "lp" (a parallel port's name, opened to append).
        {"/dev/..//" + programa + "alvo.cfg", "alvo.cfg"},
        {"/dev/../" + programa + "../fora/fora.cfg", "../fora/fora.cfg"},
        {"/dev/usb/../..//" + programa + "lpsaida", "lpsaida"},
        {"/dev/./../" + programa + "Script/carga.txt.cfg", "Script/carga.txt.cfg"},
        // The drivers' memories: the ESC/ECF driver's, the emulator's.
        {"FILE:ZIVoECFEscECF001.txt", "ZIVoECFEscECF001.txt"},
        {"ZIVoECF001.MFD", "ZIVoECF001.MFD"},
        {"FILE:zivoecf001.ini", "zivoecf001.ini"},
        {"FILE:./Script/carga.txt", "Script/carga.txt"},
        {"FILE:.\\Script\\carga.txt", "Script/carga.txt"},
        {"FILE:script\\carga.txt", "Script/carga.txt"},
        {"FILE:SCRIPT/carga.txt", "Script/carga.txt"},
        {"FILE:roteiro/carga.txt", "Script/carga.txt"},
        {"FILE:./retaguarda/Caixa1/carga.txt", "retaguarda/Caixa1/carga.txt"},
        {"FILE:.//dados/x.txt", "dados/x.txt"},
        {"FILE:./TEF/x.txt", "TEF/x.txt"},
        {"FILE:./REDUCAOZ/x.txt", "REDUCAOZ/x.txt"},
        {"FILE:C/QuellvarPDV/x.txt", "C/QuellvarPDV/x.txt"},
        {"FILE:VC01.TXT", "vc01.txt"},
    };
    // The files the program reads or writes in its folder.
    for (const char* nome :
         {"PerdaAdiada.txt", "AbastecimentoNaVenda.txt", "vc01.txt", "hpfc.txt", "prgbco.txt", "urz.txt", "LOG.TXT",
          "SpedFiscal.txt", "rem01.txt", "vitem.txt", "baixar.txt", "Apublica.txt", "Bprivada.txt", "FBConexao.txt",
          "Firebird_DBExpress_conn.txt", "MySQL_Balcao_conn.txt", "ArquivoMD5.txt", "RegistrosPAF.txt", "PAF_E.txt",
          "VendasPorCNPJOUCPF.txt", "EspelhoMFD.txt", "EspelhoMFD_COO.txt", "Espelho_MFD.txt", "SINTEGRA.TXT",
          "PreVendaEmCurso.txt", "AbastecimentoEmCurso.txt", "RegistrosZPendentes.txt", "PagamentosNaImpressora.txt",
          "Formato_cheque.txt", "LogDLLSweda.txt", "ZIVo_ESP.txt", "NF2.txt", "e14.txt", "e21.txt",
          "MFDZIVO01NF00000020260112093000.txt", "ZNF00000000000000112012026.txt", "00000000000000112012026090000.txt"})
        portas.push_back({QStringLiteral("FILE:") + QString::fromLatin1(nome), QString::fromLatin1(nome)});
    for (const TPortaMapeadaDoPrograma& m : PortasMapeadasDoPrograma())
        portas.push_back({m.Porta, m.Arquivo});
    return portas;
}

// Writes each file the ports reach (and the link roteiro -> Script) into the program
// folder and answers their bytes by name; ApagaArquivosDasPortas takes away what it made.
inline QMap<QString, QByteArray> CriaArquivosDasPortas()
{
    const QString pasta = PastaPrograma();
    QMap<QString, QByteArray> arquivos;
    for (const TPortaDoPrograma& p : PortasDoPrograma()) {
        if (arquivos.contains(p.Arquivo))
            continue;
        const QByteArray bytes = "0123ABCD " + p.Arquivo.toLatin1() + "\r\n";
        if (!QFileInfo::exists(pasta + p.Arquivo)) {
            QDir().mkpath(QFileInfo(pasta + p.Arquivo).path());
            TesteAmbiente::EscreveArquivo(pasta + p.Arquivo, bytes);
        }
        arquivos[p.Arquivo] = TesteAmbiente::LeArquivo(pasta + p.Arquivo);
    }
    if (!QFileInfo(pasta + "roteiro").isSymLink())
        QFile::link(pasta + "Script", pasta + "roteiro");
    if (!QFileInfo::exists(pasta + "Portas.ini")) {
        QByteArray mapa = "0123ABCD Portas.ini\r\n[Portas]\r\n";
        for (const TPortaMapeadaDoPrograma& m : PortasMapeadasDoPrograma())
            mapa += m.Porta.toLatin1() + '=' + QFile::encodeName(m.Valor) + "\r\n";
        TesteAmbiente::EscreveArquivo(pasta + "Portas.ini", mapa);
    }
    arquivos["Portas.ini"] = TesteAmbiente::LeArquivo(pasta + "Portas.ini");
    return arquivos;
}

// The files of CriaArquivosDasPortas as they are now, by name.
inline QMap<QString, QByteArray> ArquivosDasPortasAgora(const QMap<QString, QByteArray>& Antes)
{
    QMap<QString, QByteArray> agora;
    for (auto a = Antes.cbegin(); a != Antes.cend(); ++a)
        agora[a.key()] = TesteAmbiente::LeArquivo(PastaPrograma() + a.key());
    return agora;
}

inline void ApagaArquivosDasPortas(const QMap<QString, QByteArray>& Arquivos)
{
    const QString pasta = PastaPrograma();
    QFile::remove(pasta + "roteiro");
    for (auto a = Arquivos.cbegin(); a != Arquivos.cend(); ++a)
        if (a.value().startsWith("0123ABCD "))
            QFile::remove(pasta + a.key());
}
