#include "systeme/montage.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace brivelle {
namespace {

// Whether a mount frees blocks to the disk at once is read off the kernel's mount table line by line.
TEST(Montage, lesOptionsSontCellesDuPeripheriqueEtDisentSiLeDisqueEstInformeAussitot) {
    const dev_t disque = makedev(254, 0);
    struct Cas {
        const char* quoi;
        QByteArray ligne;
        bool trouve;
        bool aussitot;
    };
    const Cas cas[] = {
        {"discard du système de fichiers",
         "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw,discard,resv_strict", true, true},
        {"discard du montage, champs facultatifs",
         "36 35 254:0 /a /b rw,discard shared:1 master:2 - xfs /dev/vda rw,inode64", true, true},
        {"discard asynchrone", "40 27 254:0 / /m rw,relatime - btrfs /dev/vda rw,discard=async,ssd", true,
         false},
        {"nodiscard", "40 27 254:0 / /m rw,relatime - ext4 /dev/vda rw,nodiscard", true, false},
        {"journal, sans discard", "40 27 254:0 / /m rw,relatime - ext4 /dev/vda rw", true, false},
        {"un autre périphérique", "40 27 254:1 / /m rw,relatime - ext4 /dev/vdb rw,discard", false, false},
        {"mineur en plus", "40 27 254:10 / /m rw - ext4 /dev/vdk rw,discard", false, false},
        {"ligne tronquée", "40 27 254:0 / /m rw,discard -", false, false},
        {"sans tiret", "40 27 254:0 / /m rw,discard ext4 /dev/vda rw", false, false},
        {"ligne vide", "", false, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        const QList<QByteArray> options = optionsDeLaLigne(c.ligne, disque);
        EXPECT_EQ(!options.isEmpty(), c.trouve);
        EXPECT_EQ(options.contains("discard"), c.aussitot);
    }
}

// The mount of an open directory is found: this test's own working directory is on some mount.
TEST(Montage, leMontageDUnDossierOuvertEstTrouve) {
    const int dossier = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dossier, 0);
    EXPECT_TRUE(optionsDeMontage(dossier).contains("rw") || optionsDeMontage(dossier).contains("ro"));
    ::close(dossier);
}

} // namespace
} // namespace brivelle
