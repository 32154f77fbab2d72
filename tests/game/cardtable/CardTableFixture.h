// A clean card table, style manager and text lookup for each test, and a
// way to load a game definition from inline text.
#pragma once

#include "engine/core/file/ArchiveManager.h"
#include "engine/core/property/XMLNode.h"
#include "game/cardtable/input/TableInput.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/definition/TableTexts.h"
#include "game/cardtable/definition/Wunsch.h"
#include "game/presentation/style/StyleManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

class CardTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Solitaire::Kartenmanager::resetInstance();
        Solitaire::StyleManager::resetInstance();
        Solitaire::setTextLookup(nullptr);
        Solitaire::Wunsch::resetUniqueIdsForTesting();
    }

    void TearDown() override
    {
        Solitaire::Kartenmanager::resetInstance();
        Solitaire::StyleManager::resetInstance();
        Solitaire::setTextLookup(nullptr);
        if (!m_previousDir.empty()) {
            std::filesystem::current_path(m_previousDir);
            Vel3D::ArchiveManager::resetInstance();
        }
    }

    Solitaire::Kartenmanager &table() { return Solitaire::Kartenmanager::getInstance(); }
    // The mouse side of the table (it keeps nothing of its own).
    Solitaire::TableInput input() { return Solitaire::TableInput(table()); }

    // Changes one of the table's game keys as a definition would have set it.
    template <class T, class V>
    void setKey(T Solitaire::GameKeys::*key, const V &value)
    {
        Solitaire::GameKeys keys = table().getKeys();
        keys.*key = value;
        table().setKeys(keys);
    }

    // Parses the text and loads it into the table (without a reset).
    void loadText(const std::wstring &text)
    {
        Vel3D::XMLNode root;
        ASSERT_TRUE(Vel3D::parseXMLNode(root, text, Vel3D::XML_SOURCE_TEXT));
        table().load(root);
    }

    // Every text id reads as itself; "...SIZE..." ids as "<id> %d".
    void useIdTexts()
    {
        Solitaire::setTextLookup([this](const std::wstring &id) -> const std::wstring * {
            auto it = m_texts.find(id);
            if (it == m_texts.end()) {
                const bool numbered = id.find(L"SIZE") != std::wstring::npos;
                it = m_texts.emplace(id, numbered ? id + L" %d" : id).first;
            }
            return &it->second;
        });
    }

    // Runs the rest of the test inside a fresh folder (loose files).
    const std::filesystem::path &enterTempDir()
    {
        m_previousDir = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.path());
        Vel3D::ArchiveManager::resetInstance();
        return m_dir.path();
    }

    testsupport::TempDir m_dir;

private:
    std::map<std::wstring, std::wstring> m_texts;
    std::filesystem::path m_previousDir;
};
