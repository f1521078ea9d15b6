; The Windows installer, for NSIS's makensis (run by installer.cmake).
; It puts the three programs, the default polygons, the README and the
; licence (when the tree has one) into
; %ProgramFiles%\polyhit, a Start menu folder with a shortcut for each
; program and the uninstaller, and the entry in the installed programs.
; The uninstaller takes away all of that and the programs' settings in
; %APPDATA%\polyhit, and nothing else.
;
; Given on the command line:
;   VERSION      the project's version (1.1.0)
;   STAGE        STAGE/files holds the files to install, their times set
;   OUTFILE      the installer to write
;   ICON         the page's icon, for the installer and the uninstaller
;   HAVE_LICENSE defined when STAGE/files holds LICENSE.txt
; STAGE also holds files.nsh and unfiles.nsh, one line per staged file.

Unicode true
; A 64-bit installer for the 64-bit programs: $PROGRAMFILES64 and the
; 64-bit registry without redirection.
Target amd64-unicode
SetCompressor /SOLID lzma
; The installed files keep the staged times (the commit's), so that two
; builds of one commit give the same installer byte for byte.
SetDateSave on
RequestExecutionLevel admin
ManifestDPIAware true

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\polyhit"
!define START_MENU "$SMPROGRAMS\polyhit"

Name "polyhit ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\polyhit"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "polyhit ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "polyhit"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "polyhit ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "the polyhit authors"
VIAddVersionKey /LANG=1033 "LegalCopyright" "the polyhit authors"

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!ifdef HAVE_LICENSE
!insertmacro MUI_PAGE_LICENSE "${STAGE}/files/LICENSE.txt"
!endif
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The Start menu for every user, as the programs are installed for all.
Function .onInit
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetShellVarContext all
FunctionEnd

Section "polyhit"
    SetOutPath "$INSTDIR"
    !include "${STAGE}/files.nsh"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; Each program starts in the install folder, where its polygons are.
    CreateDirectory "${START_MENU}"
    CreateShortcut "${START_MENU}\polyhit-edges.lnk" "$INSTDIR\polyhit-edges.exe" "" \
        "$INSTDIR\polyhit-edges.exe" 0 SW_SHOWNORMAL "" \
        "Eight polygons bouncing off each other, by their crossing edges"
    CreateShortcut "${START_MENU}\polyhit-circles.lnk" "$INSTDIR\polyhit-circles.exe" "" \
        "$INSTDIR\polyhit-circles.exe" 0 SW_SHOWNORMAL "" \
        "Eight polygons bouncing off each other, by their bounding circles"
    CreateShortcut "${START_MENU}\polyhit-circles-shown.lnk" "$INSTDIR\polyhit-circles-shown.exe" "" \
        "$INSTDIR\polyhit-circles-shown.exe" 0 SW_SHOWNORMAL "" \
        "Eight polygons bouncing off each other, by their bounding circles, shown"
    CreateShortcut "${START_MENU}\Uninstall polyhit.lnk" "$INSTDIR\uninstall.exe" "" \
        "$INSTDIR\uninstall.exe" 0 SW_SHOWNORMAL "" "Removes polyhit from this computer"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "polyhit"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "the polyhit authors"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\polyhit-edges.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KiB, as the list of installed programs reads it.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    ; Only the files installed: anything else in the folder stays, and so
    ; does the folder with it.
    !include "${STAGE}/unfiles.nsh"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"

    Delete "${START_MENU}\polyhit-edges.lnk"
    Delete "${START_MENU}\polyhit-circles.lnk"
    Delete "${START_MENU}\polyhit-circles-shown.lnk"
    Delete "${START_MENU}\Uninstall polyhit.lnk"
    RMDir "${START_MENU}"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"

    ; The window settings the programs keep, of the user who uninstalls.
    SetShellVarContext current
    RMDir /r "$APPDATA\polyhit"
    SetShellVarContext all
SectionEnd
