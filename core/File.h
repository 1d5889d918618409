// A small wrapper of one file handle, opened for reading or for writing, with
// byte, character and line reads and whole-buffer writes; and the saving of a
// file by replacement, so that a failed save never touches the old file.
// Names are narrow texts in the active code page.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

class File
{
public:
    enum Mode
    {
        Closed = 0,
        OpenRead = 1,
        OpenWrite = 2
    };

    // Throw the C string "Filename can not be NULL" for a null name and
    // "Filename can not be empty" for an empty one.
    explicit File(const char* name);
    explicit File(const std::string& name);
    virtual ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Not shared; false when already open.
    bool OpenForRead();
    // Not shared; truncate creates or empties the file, otherwise it is
    // created when missing and keeps its content (writing starts at 0).
    bool OpenForWrite(bool truncate);
    // Closes the handle when valid; false when closing a written file failed.
    bool Close();
    // Writes what the system holds of a file open for writing to the disk.
    bool Flush();

    bool IsOpen() const { return m_Handle != INVALID_HANDLE_VALUE && m_Mode != Closed; }
    bool IsOpenForRead() const { return IsOpen() && m_Mode == OpenRead; }
    bool IsOpenForWrite() const { return IsOpen() && m_Mode == OpenWrite; }
    const std::string& GetName() const { return m_Name; }

    // Closes the file when open, then opens it for reading just to size it;
    // 0 when it cannot be opened or sized.
    unsigned long long GetSize();
    // Only for a file open for reading: true at the end; looking does not
    // consume the next byte.
    bool IsEof();
    // Bytes read; 0 unless open for reading with a buffer and a count above 0.
    unsigned Read(void* buffer, unsigned count);
    bool ReadChar(char& out);
    // The bytes up to and including the first carriage return or line feed,
    // or up to the end; false at the end or when not open for reading.
    bool ReadLine(std::string& out);

    // True only when every byte was written.
    bool WriteString(const char* text);
    bool Write(const void* buffer, unsigned count);

    // The rule of the constructors, for other classes that take file names.
    static const std::string& CheckName(const std::string& name);
    static const char* CheckName(const char* name);

private:
    bool Open(DWORD access, DWORD disposition, Mode mode);
    // Refills the read buffer when it is empty: 1 bytes ready, 0 at the end,
    // -1 when the read failed.
    int Fill();

    HANDLE m_Handle;
    std::string m_Name;
    Mode m_Mode;
    // Reads go through a buffer: the line reads take one byte at a time.
    std::unique_ptr<char[]> m_ReadBuffer;
    unsigned m_ReadPosition;
    unsigned m_ReadEnd;
};

// Saves a file by replacement: everything is written to a new temporary file
// in the target's folder, which replaces the target only once every write and
// the close succeeded. A save that fails or is abandoned leaves the target as
// it was and no temporary file behind.
class FileReplacement
{
public:
    // The same refusal of a null or empty name as File.
    explicit FileReplacement(const char* target);
    explicit FileReplacement(const std::string& target);
    // Abandons the save unless it was committed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the temporary file and opens it for writing; false when the
    // target exists and cannot be written, or the folder takes no new file.
    bool Begin();
    // The temporary file, open for writing between Begin and Commit.
    File* GetFile() { return m_File.get(); }
    // Flushes and closes the temporary file and moves it over the target.
    // False, with the target untouched and the temporary file gone, when any
    // step failed or Begin had not succeeded.
    bool Commit();
    // Closes and deletes the temporary file; the target is untouched.
    void Abandon();

    const std::string& GetTarget() const { return m_Target; }
    const std::string& GetTemporaryName() const { return m_Temporary; }

private:
    std::string m_Target;
    std::string m_Temporary;
    std::unique_ptr<File> m_File;
};
